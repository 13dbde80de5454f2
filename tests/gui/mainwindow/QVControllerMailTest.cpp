// The sender addresses of Mail's accounts and the Mail-running check on the real main window:
// accounts and aliases from real preferences files, the pop-up kept in step with Mail, the alert
// that offers to open Mail, and a Mail that fails part way through the account walk.
#include "gui/mainwindow/QVController.h"

#include "core/mail/MailApplication.h"
#include "gui/platform/PopUpButton.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using platform::MailScriptingError;

// Builds one raw account record of the .Mac type. The aliases are passed as a list of records
// rather than strings, so a case can hand in a record whose alias is empty or absent.
QVariantMap dotMacAccount(const QString& name, const QStringList& addresses, const QVariantList& aliases,
                          bool active = true)
{
    return {{"AccountName", name},
            {"AccountType", "DotMacAccount"},
            {"isActive", active},
            {"EmailAddresses", addresses},
            {"EmailAliases", aliases}};
}

// Each test gets a real main window whose deferred start-up is already over and whose sender
// pop-up is empty. The tests then rewrite the preferences file or replace the Mail application,
// and look at what the controller returns, shows in the pop-up or raises as an alert.
class QVControllerMailTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mail runs when the window opens, so the deferred start-up finds it and shows nothing.
        mailtest::makeMaildir(store);
        // Must be written before the window is shown: the start-up check reads these preferences,
        // and an account whose folder exists is what makes Mail count as running.
        mailtest::writeMailPreferences({mailtest::maildirAccount("Local", store, {"me@example.org"})});
        ui = showMainInterface();
        ASSERT_NE(ui.controller, nullptr);
        controller = ui.controller;
        fromEmails = ui.window->findChild<platform::PopUpButton*>("fromEmails_m");
        ASSERT_NE(fromEmails, nullptr);
        // The deferred start-up is recognised by a single-shot timer of 500 ms among the
        // controller's children. The wait ends once no such timer is left. Without it the start-up
        // could run in the middle of a test and fill the pop-up or show an alert there.
        ASSERT_TRUE(waitUntil([this] {
            const auto timers = controller->findChildren<QTimer*>();
            return std::none_of(timers.begin(), timers.end(),
                                [](QTimer* t) { return t->isSingleShot() && t->interval() == 500; });
        }));
        // An alert left from start-up would be taken for one raised by the test, since the tests
        // look for whichever message box is visible.
        ASSERT_EQ(alert(), nullptr);
        fromEmails->removeAllItems();
    }
    void TearDown() override
    {
        // A factory set by a test holds a FailingMail, which keeps a plain pointer to this
        // fixture's controller. It is dropped here, while the controller still exists, and cannot
        // serve the next test.
        platform::MailApplication::setFactory({});
        QFile::remove(platform::mailPreferencesPath());
    }

    // Looks the sheet up anew on each call and gives null when none is visible, so it serves both
    // to fetch an alert and to wait for its disappearance.
    QMessageBox* alert() const { return visibleSheet<QMessageBox>(ui.window.get()); }

    // Declared before store, which is initialised from it, and before ui: members are destroyed in
    // reverse order, so the window goes before the folder is deleted.
    QTemporaryDir folder;
    const QString store = folder.filePath("inbox");
    LoadedInterface ui;
    // This pointer and the next are borrowed from ui and are valid only as long as its window.
    QVController* controller = nullptr;
    platform::PopUpButton* fromEmails = nullptr;
};

TEST_F(QVControllerMailTest, SenderAddressesOfTheEnabledAccounts)
{
    const QVariantMap aliasOne{{"alias", "one@mac.example"}};
    struct Case {
        const char* what;
        QVariantList records;
        QStringList addresses;
    };
    // In the .Mac case the expected order shows the walk: the account's own address, then its
    // aliases one and two, then three from the second record named "dot", although that record is
    // inactive, and only then the next account. The record "Dot" differs in case and gives
    // nothing.
    const Case cases[] = {
        {"enabled and disabled accounts",
         {mailtest::maildirAccount("A", store, {"a1@example.org", "a2@example.org"}),
          mailtest::maildirAccount("B", store, {"b@example.org"}, false),
          mailtest::maildirAccount("C", store, {"c@example.org"})},
         {"a1@example.org", "a2@example.org", "c@example.org"}},
        {"the same address in two accounts is listed twice",
         {mailtest::maildirAccount("A", store, {"same@example.org"}),
          mailtest::maildirAccount("B", store, {"same@example.org"})},
         {"same@example.org", "same@example.org"}},
        {".Mac aliases: empty and missing ones skipped, every record of the name read, the name matched exactly",
         {dotMacAccount(
              "dot", {"dot@mac.example"},
              {aliasOne, QVariantMap{{"alias", ""}}, QVariantMap{}, QVariantMap{{"alias", "two@mac.example"}}}),
          mailtest::maildirAccount("Other", store, {"other@example.org"}),
          QVariantMap{{"AccountName", "dot"},
                      {"isActive", false},
                      {"EmailAliases", QVariantList{QVariantMap{{"alias", "three@mac.example"}}}}},
          QVariantMap{{"AccountName", "Dot"},
                      {"isActive", false},
                      {"EmailAliases", QVariantList{QVariantMap{{"alias", "no@mac.example"}}}}}},
         {"dot@mac.example", "one@mac.example", "two@mac.example", "three@mac.example", "other@example.org"}},
        {"a disabled .Mac account gives nothing", {dotMacAccount("dot", {"dot@mac.example"}, {aliasOne}, false)}, {}},
        {"aliases count only for the .Mac type",
         {QVariantMap{{"AccountName", "M"},
                      {"AccountType", "MaildirAccount"},
                      {"EmailAddresses", QStringList{"m@example.org"}},
                      {"EmailAliases", QVariantList{aliasOne}}}},
         {"m@example.org"}},
        {"no enabled account", {mailtest::maildirAccount("B", store, {"b@example.org"}, false)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is replaced while the same controller lives on, so each case also shows that
        // the accounts are read afresh and not remembered from the case before.
        mailtest::writeMailPreferences(c.records);
        EXPECT_EQ(controller->emailAccounts(), c.addresses);
        // The crash reporter is muted during the walk; the flag must be down again when the call
        // returns.
        EXPECT_FALSE(controller->ignoreException());
    }
    // One check after the loop is enough: nothing in the loop closes an alert, so one raised by an
    // earlier case would still be visible.
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(QVControllerMailTest, WhileMailRunsThePopUpIsFilledOnceAndThenLeftAlone)
{
    mailtest::writeMailPreferences({mailtest::maildirAccount("A", store, {"a@example.org", "b@example.org"})});
    EXPECT_TRUE(controller->isMailRunningWithAlert(true));
    EXPECT_EQ(itemTitles(fromEmails), (QStringList{"a@example.org", "b@example.org"}));
    EXPECT_EQ(fromEmails->titleOfSelectedItem(), "a@example.org");

    // The file now names another address, but the pop-up already has items, so the second check
    // must leave them as they are.
    mailtest::writeMailPreferences({mailtest::maildirAccount("A", store, {"changed@example.org"})});
    EXPECT_TRUE(controller->isMailRunningWithAlert(true));
    EXPECT_EQ(itemTitles(fromEmails), (QStringList{"a@example.org", "b@example.org"}));
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(QVControllerMailTest, ThePopUpNamesEachSenderAndStandsForItsAddress)
{
    QVariantMap home = mailtest::maildirAccount("Home", store, {"me@home.example", "alias@home.example"});
    home.insert("FullUserName", QString::fromUtf8("J\u00f6rg M\u00fcller"));
    const QVariantMap work = mailtest::maildirAccount("Work", store, {"jm@work.example"});
    const QString jorg = QString::fromUtf8("J\u00f6rg M\u00fcller");
    struct Case {
        const char* what;
        QVariantList records;
        QStringList titles;
    };
    const Case cases[] = {
        {"one account: its full name, no account name",
         {home},
         {jorg + " <me@home.example>", jorg + " <alias@home.example>"}},
        {"several accounts: each sender names its account; no full name, the bare address",
         {home, work, mailtest::maildirAccount("Off", store, {"off@example.org"}, false)},
         {jorg + " <me@home.example> \u2013 Home", jorg + " <alias@home.example> \u2013 Home",
          "jm@work.example \u2013 Work"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mailtest::writeMailPreferences(c.records);
        // The check fills an empty pop-up only; without this the second case would still show the
        // titles of the first.
        fromEmails->removeAllItems();
        ASSERT_TRUE(controller->isMailRunningWithAlert(false));
        EXPECT_EQ(itemTitles(fromEmails), c.titles);
        // Titles carry names for the reader, so the bare address is kept apart from them. Items
        // and emailAccounts() must agree in order as well as in content.
        EXPECT_EQ(itemAddresses(fromEmails), controller->emailAccounts()) << "each item stands for its address";
        fromEmails->setCurrentIndex(fromEmails->numberOfItems() - 1);
        EXPECT_EQ(controller->senderAddress(), controller->emailAccounts().constLast());
    }
    // Index -1 clears the selection while the items stay, which must give an empty address and not
    // the first item's.
    fromEmails->setCurrentIndex(-1);
    EXPECT_EQ(controller->senderAddress(), "") << "no sender chosen";
}

TEST_F(QVControllerMailTest, MailRunningWithoutAnEnabledAccountLeavesThePopUpEmpty)
{
    mailtest::writeMailPreferences({mailtest::maildirAccount("A", store, {"a@example.org"}, false)});
    // Having no enabled account is not the same as Mail not running: the check still succeeds, and
    // there is simply nothing to list.
    EXPECT_TRUE(controller->isMailRunningWithAlert(true));
    EXPECT_EQ(fromEmails->numberOfItems(), 0);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(QVControllerMailTest, WhenMailDoesNotRunThePopUpIsEmptiedAndTheAlertShownOnlyWhenAskedFor)
{
    // An enabled account whose folder does not exist is what makes the check report that Mail does
    // not run.
    const QString missing = folder.filePath("missing");
    mailtest::writeMailPreferences({mailtest::maildirAccount("A", missing, {"a@example.org"})});
    // A leftover item, put in so that the emptying can be seen. It is added again below because
    // the first check has already removed it.
    fromEmails->addItemWithTitle("old@example.org");
    EXPECT_FALSE(controller->isMailRunningWithAlert(false));
    EXPECT_EQ(fromEmails->numberOfItems(), 0);
    EXPECT_EQ(alert(), nullptr);

    fromEmails->addItemWithTitle("old@example.org");
    EXPECT_FALSE(controller->isMailRunningWithAlert(true));
    EXPECT_EQ(fromEmails->numberOfItems(), 0);
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("mailNotRunning"));
    // The alert names the account and what is wrong with it.
    EXPECT_EQ(box->informativeText(),
              qtTrId("mailRunningComment")
                  .arg(QStringLiteral("The account \"A\": the folder %1 does not exist").arg(missing),
                       platform::mailPreferencesPath()));
    EXPECT_FALSE(box->informativeText().contains("command again")) << "it shows at start-up, when no command was given";
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->buttons().size(), 2);
    // Later is the default, so pressing Return does not open the Accounts window.
    EXPECT_EQ(box->defaultButton()->text(), qtTrId("later"));
}

TEST_F(QVControllerMailTest, LaterLeavesTheAccountsAloneAndOpenAccountsOpensTheAccountsWindow)
{
    const QString missing = folder.filePath("missing");
    mailtest::writeMailPreferences({mailtest::maildirAccount("A", missing, {"a@example.org"})});
    // Gives null both when the window was never created and when it exists but is hidden, so one
    // lambda covers before, after and not at all.
    const auto accountsWindow = [this] {
        auto* window = ui.window->findChild<QDialog*>("AccountsWindow");
        return window && window->isVisible() ? window : nullptr;
    };

    ASSERT_FALSE(controller->isMailRunningWithAlert(true));
    ASSERT_NE(alert(), nullptr);
    clickButton(alert(), qtTrId("later"));
    EXPECT_TRUE(waitUntil([this] { return alert() == nullptr; }));
    // Looked at after the alert has gone, when a wrongly opened window would have had its chance
    // to appear.
    EXPECT_EQ(accountsWindow(), nullptr);

    ASSERT_FALSE(controller->isMailRunningWithAlert(true));
    ASSERT_NE(alert(), nullptr);
    clickButton(alert(), qtTrId("openMail"));
    EXPECT_TRUE(waitUntil([this] { return alert() == nullptr; }));
    ASSERT_NE(accountsWindow(), nullptr);
    // Nothing is made behind the user's back: the folder is mended in the Accounts window.
    EXPECT_FALSE(QFileInfo::exists(missing));
    accountsWindow()->close();
}

TEST_F(QVControllerMailTest, AnEmptyFolderOfTheUsersIsAMailboxToBe)
{
    const QString empty = folder.filePath("new-mail");
    ASSERT_TRUE(QDir().mkpath(empty));
    mailtest::writeMailPreferences({mailtest::maildirAccount("A", empty, {"a@example.org"})});
    EXPECT_TRUE(controller->isMailRunningWithAlert(true));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(itemTitles(fromEmails), QStringList{"a@example.org"});
    // Reading it finds no message and changes nothing.
    const auto mail = platform::MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
    EXPECT_TRUE(mail->selection().isEmpty());
    // Not even the subfolders of a Maildir are created by checking or reading it.
    EXPECT_TRUE(QDir(empty).isEmpty());
}

TEST_F(QVControllerMailTest, TheCommunicationProblemAlert)
{
    // The reason holds a "%2" on purpose. If the text were built with one arg() call for the
    // reason and another for the path, the second would also replace this "%2" and put the path
    // into the middle of the reason.
    const QString reason = QStringLiteral("The IMAP server 127.0.0.1:143 refused the login of \"tester\": %2 [AUTH]");
    controller->alertCommunicationProblem(reason);
    QMessageBox* box = alert();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), qtTrId("alertCreatingEmails"));
    // The reason as given, a "%2" in it included, then where the settings are.
    EXPECT_TRUE(box->informativeText().startsWith(reason)) << box->informativeText().toStdString();
    EXPECT_TRUE(box->informativeText().contains(platform::mailPreferencesPath()));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->buttons().size(), 1);
}

// A Mail whose calls count up and fail at call N (1 is fetching the account list), noting at each
// call whether the crash reporter was muted.
class FailingMail : public platform::MailApplication
{
public:
    // Each getter reports to the mail before it returns, through the comma operator, so a failing
    // call throws and its value is never seen. The order in which the controller asks thus decides
    // which property fails.
    class Account : public platform::MailAccount
    {
    public:
        Account(FailingMail& mail, QStringList addresses) : mail_(mail), addresses_(std::move(addresses)) {}
        bool enabled() const override { return mail_.call(), true; }
        QStringList emailAddresses() const override { return mail_.call(), addresses_; }
        platform::FourCharCode accountType() const override { return mail_.call(), platform::fourCharCode("etun"); }
        QString name() const override { return mail_.call(), QString(); }
        QString fullName() const override { return mail_.call(), QString(); }

    private:
        // A plain reference back to the owner: the mail holds its accounts by shared pointer, and
        // a shared pointer back would keep both alive for ever.
        FailingMail& mail_;
        QStringList addresses_;
    };

    // Makes three enabled accounts with one, two and one addresses. The middle one shows whether
    // an account's addresses are added together.
    FailingMail(int failAt, bool mailFailure, const QVController* controller)
        : failAt_(failAt), mailFailure_(mailFailure), controller_(controller)
    {
        for (const QStringList& addresses :
             {QStringList{"a1@example.org"}, {"b1@example.org", "b2@example.org"}, {"c1@example.org"}})
            accounts_.append(std::make_shared<Account>(*this, addresses));
    }

    void call()
    {
        // Checked before the count and the throw, so the failing call is covered too. Once false
        // the result stays false, whatever later calls find.
        mutedAtEveryCall_ = mutedAtEveryCall_ && controller_->ignoreException();
        // The count is raised before it is compared, so the first call is 1 and a failAt of 0
        // never matches: that mail does not fail.
        if (++calls_ != failAt_)
            return;
        if (mailFailure_)
            throw MailScriptingError("Mail stopped answering");
        throw std::runtime_error("not a Mail failure");
    }
    bool mutedAtEveryCall() const { return mutedAtEveryCall_; }

    // Not counted, like the other overrides that do not go through call(), so asking whether Mail
    // runs does not shift the numbers of the account walk.
    bool isRunning() override { return true; }
    QList<std::shared_ptr<platform::MailMessage>> selection() override { return {}; }
    QList<std::shared_ptr<platform::MailAccount>> accounts() override { return call(), accounts_; }
    platform::ElementArray<platform::MailOutgoingMessage>& outgoingMessages() override { return outgoing_; }
    QStringList saveOutgoingMessages(const QList<std::shared_ptr<platform::MailOutgoingMessage>>&) override
    {
        return {};
    }
    std::shared_ptr<platform::ScriptingObject> makeObject(const QString&, const QVariantMap&) override
    {
        throw MailScriptingError("no objects here");
    }

private:
    int failAt_;
    bool mailFailure_;
    const QVController* controller_;
    int calls_ = 0;
    bool mutedAtEveryCall_ = true;
    QList<std::shared_ptr<platform::MailAccount>> accounts_;
    platform::ElementArray<platform::MailOutgoingMessage> outgoing_;
};

TEST_F(QVControllerMailTest, AFailureEndsTheAccountWalkWithTheAlertAndWhatWasGathered)
{
    // Calls: 1 the account list, then per account enabled, emailAddresses, name, fullName and
    // accountType; an account's addresses count once its name and full name are read.
    struct Case {
        int failAt;
        QStringList gathered;
    };
    // The first account takes calls 2 to 6, the second 7 to 11, the third 12 to 16. Failing at 5,
    // its full name, loses a1; failing at 6, its type, keeps it. Failing at 8 stops at the second
    // account's addresses, and 16 is the last call of all, when every address is already gathered.
    const Case cases[] = {
        {1, {}},
        {3, {}},
        {5, {}},
        {6, {"a1@example.org"}},
        {8, {"a1@example.org"}},
        {16, {"a1@example.org", "b1@example.org", "b2@example.org", "c1@example.org"}},
        {0, {"a1@example.org", "b1@example.org", "b2@example.org", "c1@example.org"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failAt);
        // A new mail for each case, since the call count must start from zero.
        auto mail = std::make_shared<FailingMail>(c.failAt, true, controller);
        // The factory hands out this same object each time, so the test can ask it afterwards what
        // it noted during the walk.
        platform::MailApplication::setFactory([mail] { return mail; });
        EXPECT_EQ(controller->emailAccounts(), c.gathered);
        EXPECT_TRUE(mail->mutedAtEveryCall());
        EXPECT_FALSE(controller->ignoreException());
        QMessageBox* box = alert();
        if (c.failAt == 0) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), qtTrId("alertCreatingEmails"));
        // Closed before the next case, which would otherwise find this alert and take it for its
        // own.
        box->buttons().value(0)->click();
        ASSERT_TRUE(waitUntil([this] { return alert() == nullptr; }));
    }
}

TEST_F(QVControllerMailTest, AnyOtherFailureIsPassedOnWithTheCrashReporterNoLongerMuted)
{
    // Call 1 fails before any account is known, call 5 in the middle of one, so the flag must be
    // lowered on both ways out.
    for (int failAt : {1, 5}) {
        SCOPED_TRACE(failAt);
        auto mail = std::make_shared<FailingMail>(failAt, false, controller);
        platform::MailApplication::setFactory([mail] { return mail; });
        EXPECT_THROW(controller->emailAccounts(), std::runtime_error);
        // The exception leaves emailAccounts() here, so lowering the flag cannot depend on the
        // walk reaching its end.
        EXPECT_FALSE(controller->ignoreException());
        EXPECT_EQ(alert(), nullptr);
    }
}

} // namespace
