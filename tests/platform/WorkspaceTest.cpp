// The workspace: the registered mail component, "Mail", among the running applications exactly
// while the stores of Mail's enabled accounts open, and which web addresses it opens.
#include "platform/Workspace.h"

#include "mail/MailWorkspace.h"
#include "support/MailFixtures.h"
#include "support/UrlCatcher.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Workspace;

bool mailIsListed()
{
    // Asks for the list anew on each call, so a test can change the preferences or the stores and
    // see the effect at once. The local copy makes begin and end belong to the same list.
    const QList<QVariantMap> running = Workspace::sharedWorkspace().launchedApplications();
    return std::any_of(running.begin(), running.end(),
                       [](const QVariantMap& record) { return record.value("NSApplicationName") == "Mail"; });
}

class WorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override { registerMailApplication(); }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }
    QTemporaryDir folder;
};

TEST_F(WorkspaceTest, MailRunsExactlyWhileTheStoresOfItsEnabledAccountsOpen)
{
    const QString present = folder.filePath("present");
    const QString missing = folder.filePath("missing");
    const QString notAMaildir = folder.filePath("plain-folder");
    mailtest::makeMaildir(present);
    // Only cur/ is made, so the folder exists and looks partly like a store but lacks new/ and
    // tmp/.
    QDir().mkpath(notAMaildir + "/cur");
    struct Case {
        const char* what;
        QVariantList accounts;
        bool runs;
    };
    // One enabled store that fails to open is enough to take Mail off the list, even beside one
    // that opens. Disabled accounts and accounts without a local store don't count, so with no
    // accounts Mail is listed.
    const Case cases[] = {
        {"every enabled store opens", {mailtest::maildirAccount("A", present, {"a@example.org"})}, true},
        {"an enabled store is missing",
         {mailtest::maildirAccount("A", present, {"a@example.org"}),
          mailtest::maildirAccount("B", missing, {"b@example.org"})},
         false},
        {"a folder without new/ and tmp/", {mailtest::maildirAccount("A", notAMaildir, {"a@example.org"})}, false},
        {"only a disabled store is missing", {mailtest::maildirAccount("B", missing, {"b@example.org"}, false)}, true},
        {"an account kept elsewhere has no store here",
         {QVariantMap{{"AccountName", "I"}, {"AccountType", "IMAPAccount"}, {"Hostname", "imap.example.org"}}},
         true},
        {"no account at all", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mailtest::writeMailPreferences(c.accounts);
        EXPECT_EQ(mailIsListed(), c.runs);
    }
    // Unreadable preferences are not taken as an empty account list, which would count as running.
    mailtest::writeFile(platform::mailPreferencesPath(), "not a property list");
    EXPECT_FALSE(mailIsListed());
}

TEST_F(WorkspaceTest, AddressesFromOutsideOpenOnlyOnTheWeb)
{
    UrlCatcher catcher;
    struct Case {
        QString url;
        Workspace::UrlOrigin origin;
        bool opens;
    };
    // The same scheme, mailto, is refused from outside and opened for the program itself, so the
    // origin decides and not the scheme alone. Upper-case HTTPS must pass as well.
    const Case cases[] = {
        {"http://example.org/download", Workspace::UrlOrigin::Outside, true},
        {"HTTPS://example.org/", Workspace::UrlOrigin::Outside, true},
        {"file:///etc/passwd", Workspace::UrlOrigin::Outside, false},
        {"mailto:someone@example.org", Workspace::UrlOrigin::Outside, false},
        {"javascript:alert(1)", Workspace::UrlOrigin::Outside, false},
        {"mailto:support@example.org", Workspace::UrlOrigin::Program, true},
    };
    for (const Case& c : cases) {
        catcher.opened.clear();
        EXPECT_EQ(Workspace::sharedWorkspace().openURL(QUrl(c.url), c.origin), c.opens) << c.url.toStdString();
        // The return value and what was really opened are checked separately, so an address that
        // is refused but opened all the same would fail.
        EXPECT_EQ(catcher.opened.size(), c.opens ? 1 : 0) << c.url.toStdString();
    }
}

} // namespace
