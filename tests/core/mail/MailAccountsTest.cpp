// Mail's accounts as the mail component reads them from the preferences file: the local account
// written on first use, the records of a file written by hand, and a file that cannot be read.
#include "core/mail/LocalMailApplication.h"
#include "core/mail/MailApplication.h"

#include "core/formats/PropertyList.h"
#include "support/MailFixtures.h"
#include "support/NestedPropertyList.h"
#include "support/PrintQString.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::fourCharCode;
using platform::MailApplication;
using platform::MailScriptingError;

// Checks how the accounts and the running state follow from what lies at the preferences path. A
// test puts a file, a link or nothing there and then asks the application object, obtained through
// this helper, for its accounts; with nothing there, that first call itself writes the file and
// the mail store. The path is shared by the tests, so the fixture clears it before and after each
// one. Where a file already exists, its bytes are compared afterwards, because reading accounts
// must not rewrite it.
std::shared_ptr<MailApplication> mail()
{
    return MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
}

// Clearing beforehand guards against a file left by a run that was cut short; clearing afterwards
// keeps this test's accounts from the next user of the path. Account folders named by the records
// lie in the temporary folder, which goes away with the fixture.
class MailAccountsTest : public ::testing::Test
{
protected:
    void SetUp() override { QFile::remove(platform::mailPreferencesPath()); }
    // Removing a symbolic link removes the link and not its target, which matters after the test
    // that links to a device.
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }
    QTemporaryDir folder;
};

TEST_F(MailAccountsTest, OnlyMailHasAnApplicationObject)
{
    EXPECT_NE(mail(), nullptr);
    // The identifier is compared with its case: a lower-case m is already another application, and
    // the answer is a null pointer, not an exception.
    EXPECT_EQ(MailApplication::applicationWithBundleIdentifier("com.apple.mail"), nullptr);
    EXPECT_EQ(MailApplication::applicationWithBundleIdentifier("org.example.Other"), nullptr);
}

TEST_F(MailAccountsTest, FirstUseWritesOneLocalAccountWithItsStore)
{
    const QString localStore = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quorvik/Mail";
    // The fixture clears the preferences file but not this store. Directories left by an earlier
    // run would make the existence checks below pass even if nothing were created.
    QDir(localStore).removeRecursively();

    // With no preferences file, this call creates both the file and the store; the checks after it
    // read what it left on disk.
    const auto accounts = mail()->accounts();
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_TRUE(accounts[0]->enabled());
    EXPECT_FALSE(accounts[0]->name().isEmpty());
    ASSERT_EQ(accounts[0]->emailAddresses().size(), 1);
    // The part before the @ depends on the user running the test, so only the host part is
    // checked.
    EXPECT_TRUE(accounts[0]->emailAddresses()[0].endsWith('@' + QSysInfo::machineHostName()));
    EXPECT_EQ(accounts[0]->accountType(), fourCharCode("etun"));

    // The file is Mail's key layout, and the store is a Maildir++ one other programs can open.
    const QVariantMap record = platform::readPropertyList(mailtest::readFile(platform::mailPreferencesPath()))
                                   .toMap()
                                   .value("MailAccounts")
                                   .toList()
                                   .value(0)
                                   .toMap();
    // Each step from the file to this record falls back to an empty value when something is
    // missing, so a wrong layout fails these comparisons instead of crashing the test.
    EXPECT_EQ(record.value("AccountType").toString(), "MaildirAccount");
    EXPECT_EQ(record.value("AccountPath").toString(), localStore);
    EXPECT_TRUE(record.value("isActive").toBool());
    // In Maildir++ a subfolder is a directory whose name begins with a dot, and the maildirfolder
    // file inside marks it as one.
    for (const char* part : {"/cur", "/new", "/tmp", "/.Drafts/cur", "/.Drafts/maildirfolder"})
        EXPECT_TRUE(QFileInfo::exists(localStore + part)) << part;
    EXPECT_TRUE(mail()->isRunning());
}

TEST_F(MailAccountsTest, AnExistingFileIsNeverReplaced)
{
    // The file exists but lists no account. That has to give an empty list, not the local account
    // that a missing file leads to.
    mailtest::writeMailPreferences({});
    const QByteArray before = mailtest::readFile(platform::mailPreferencesPath());
    EXPECT_TRUE(mail()->accounts().isEmpty());
    EXPECT_EQ(mailtest::readFile(platform::mailPreferencesPath()), before);
}

TEST_F(MailAccountsTest, AccountsFollowTheRecordsInOrder)
{
    // A record without isActive counts as enabled, unlike Work below, which says false.
    QVariantMap withoutFlag = mailtest::maildirAccount("No flag", folder.filePath("a"), {"nf@example.org"});
    withoutFlag.remove("isActive");
    mailtest::writeMailPreferences({
        mailtest::maildirAccount("Local", folder.filePath("local"), {"me@example.org", "me2@example.org"}),
        QVariantMap{{"AccountName", "Work"},
                    {"AccountType", "IMAPAccount"},
                    {"isActive", false},
                    {"EmailAddresses", QStringList{"me@work.example"}},
                    {"Hostname", "imap.work.example"}},
        QVariantMap{{"AccountName", "dot"},
                    {"AccountType", "DotMacAccount"},
                    {"isActive", true},
                    {"EmailAddresses", QVariantList{"dot@mac.example", 42, "dot2@mac.example"}}},
        QVariantMap{{"AccountName", "Old tools"}, {"AccountType", "iToolsAccount"}},
        QVariantMap{{"AccountName", "Pop"}, {"AccountType", "POPAccount"}},
        withoutFlag,
        "not a record",
    });

    struct Expected {
        QString name;
        bool enabled;
        QStringList addresses;
        platform::FourCharCode type;
    };
    // Six accounts come from seven entries: the plain string at the end is no record and is
    // skipped without an error. Likewise the number 42 among dot's addresses is dropped and not
    // turned into text, and a record without addresses gives an empty list. DotMacAccount and
    // iToolsAccount share one type code.
    const Expected expected[] = {
        {"Local", true, {"me@example.org", "me2@example.org"}, fourCharCode("etun")},
        {"Work", false, {"me@work.example"}, fourCharCode("etim")},
        {"dot", true, {"dot@mac.example", "dot2@mac.example"}, fourCharCode("etit")},
        {"Old tools", true, {}, fourCharCode("etit")},
        {"Pop", true, {}, fourCharCode("etpo")},
        {"No flag", true, {"nf@example.org"}, fourCharCode("etun")},
    };
    const auto accounts = mail()->accounts();
    // Fatal on a mismatch, because the loop indexes the expected array by the account's position.
    ASSERT_EQ(accounts.size(), std::size(expected));
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(accounts[i]->name(), expected[i].name);
        EXPECT_EQ(accounts[i]->enabled(), expected[i].enabled);
        EXPECT_EQ(accounts[i]->emailAddresses(), expected[i].addresses);
        EXPECT_EQ(accounts[i]->accountType(), expected[i].type);
    }
}

TEST_F(MailAccountsTest, AFileThatIsNoPropertyListFailsEveryCallAndStaysAsItWas)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Nested so deep that libplist would overrun the stack at every start.
    const Case cases[] = {
        {"no property list", "MailAccounts = ( broken"},
        {"XML nested 200,000 deep", nestedXmlPropertyList(200000)},
        {"binary nested 100,000 deep", nestedBinaryPropertyList(100000)},
    };
    const QString path = platform::mailPreferencesPath();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so the comparison at the end of the loop shows that none of
        // the failing calls replaced or repaired the file.
        mailtest::writeFile(path, c.bytes);
        EXPECT_THROW(mail()->accounts(), MailScriptingError);
        EXPECT_THROW(mail()->selection(), MailScriptingError);
        // The program starts with the alert that the accounts do not open, saying why.
        EXPECT_FALSE(mail()->isRunning());
        // The problems are joined because the file's name may stand in any of them; naming it
        // tells the user which file to look at.
        EXPECT_TRUE(platform::LocalMailApplication::storeProblems().join("").contains("Mail.plist"));
        EXPECT_EQ(mailtest::readFile(path), c.bytes);
    }
    // An endless device in the file's place is not read at all.
    QFile::remove(path);
    // Reading to the end of this device would never finish, so the test ends only if the file is
    // refused first. The old file is removed beforehand because a link cannot be made over an
    // existing name. The assertion is fatal since, without the link, the path would be empty and
    // the next call would be a first use.
    ASSERT_TRUE(QFile::link("/dev/zero", path));
    EXPECT_THROW(mail()->accounts(), MailScriptingError);
    EXPECT_FALSE(mail()->isRunning());
}

} // namespace
