// The Accounts window on the real main window, offscreen: an IMAP account added through its
// fields lands in Mail's preferences file with its keys and no password, keys the window does not
// know stay, the sender pop-up is refilled, the window shows the account again when reopened, and
// Test Connection logs in to a real Dovecot and says how it went, and a window closed while it
// waits for a password ends at once.
#include "gui/mainwindow/QVController.h"

#include "core/formats/PropertyList.h"
#include "gui/platform/PopUpButton.h"
#include "support/Dovecot.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"
#include "support/TlsCertificate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>

namespace {

class AccountsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mailtest::makeMaildir(store);
        // One key the window has no field for, and below one setting outside the account list:
        // saving must carry both through.
        QVariantMap local = mailtest::maildirAccount("Local", store, {"me@example.org"});
        local.insert("X-HandWritten", "kept");
        mailtest::writeFile(
            platform::mailPreferencesPath(),
            platform::writePropertyList(QVariantMap{{"MailAccounts", QVariantList{local}}, {"OtherSetting", 7}}));
        ui = showMainInterface();
        ASSERT_NE(ui.controller, nullptr);
        fromEmails = ui.window->findChild<platform::PopUpButton*>("fromEmails_m");
        // The pop-up is filled some time after the window shows. Waiting here keeps a late fill
        // from mixing with what a test does next.
        ASSERT_TRUE(waitUntil([this] { return fromEmails->count() == 1; }));
    }
    // Save writes to this same path, so the file goes after each test and no account is left for
    // whatever runs next.
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    // Edit > Preferences… and the window it opens.
    QDialog* openAccounts()
    {
        QAction* preferences = ui.window->findChild<QAction*>("actionPreferences");
        EXPECT_NE(preferences, nullptr);
        EXPECT_EQ(preferences->shortcut(), QKeySequence("Ctrl+,"));
        preferences->trigger();
        QDialog* window = nullptr;
        // The window is looked up anew on each round because it may not exist yet. On a time-out
        // this records a failure but still returns, possibly with null, since ASSERT cannot be
        // used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] {
            window = ui.window->findChild<QDialog*>("AccountsWindow");
            return window && window->isVisible();
        }));
        return window;
    }
    // Looks up by both type and object name, so a renamed widget or one of another class fails
    // here with its name printed.
    template <typename T>
    static T* field(QDialog* window, const char* name)
    {
        T* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Sends real key presses, which make a line edit emit textEdited as well as textChanged;
    // setText would skip the first. Clearing comes first so that the text replaces the old one,
    // and an empty text just leaves the field empty.
    static void type(QDialog* window, const char* name, const QString& text)
    {
        auto* edit = field<QLineEdit>(window, name);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The new account has to become the current one on the click, since all fields after it are
    // filled for that account. The account type and sslEnabled are left as the window sets them;
    // the save test expects IMAPAccount and SSL on from that. An empty passwordCommand leaves the
    // account without one.
    static void addImapAccount(QDialog* window, quint16 port, const QString& passwordCommand)
    {
        field<QPushButton>(window, "addAccount")->click();
        type(window, "accountName", "Work");
        type(window, "fullUserName", "Tess Ter");
        type(window, "emailAddresses", "work@example.org, other@example.org");
        type(window, "emailAliases", "alias@example.org");
        type(window, "hostname", "127.0.0.1");
        field<QSpinBox>(window, "portNumber")->setValue(port);
        type(window, "username", "tester");
        type(window, "passwordCommand", passwordCommand);
        type(window, "smtpHostname", "smtp.example.org");
        field<QSpinBox>(window, "smtpPortNumber")->setValue(587);
        type(window, "smtpUsername", "tester");
        field<QCheckBox>(window, "smtpSslEnabled")->setChecked(true);
    }

    // A Dovecot serving the store, STARTTLS required, with a certificate of its own; the test is
    // skipped when dovecot is not installed.
    void startDovecot()
    {
        if (!Dovecot::installed())
            GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
        certificate = TlsCertificate::make(folder.path());
        ASSERT_TRUE(certificate.valid());
        dovecot.emplace(store, Dovecot::Options{certificate.certificate, certificate.key, {}});
        ASSERT_TRUE(dovecot->running()) << dovecot->failure().toStdString();
    }

    // The order of these members matters. store is made from folder, and members are destroyed
    // from the last to the first: the interface goes before the server it may be talking to, and
    // the server before the folder that holds its mail and certificate.
    QTemporaryDir folder;
    const QString store = folder.filePath("Mail");
    TlsCertificate certificate;
    // Empty until startDovecot fills it, so tests without a server do not need one installed.
    std::optional<Dovecot> dovecot;
    LoadedInterface ui;
    platform::PopUpButton* fromEmails = nullptr;
};

TEST_F(AccountsWindowTest, AnAddedImapAccountIsSavedWithItsKeysAndNoPasswordAndShownAgain)
{
    QDialog* window = openAccounts();
    ASSERT_NE(window, nullptr);
    auto* list = field<QListWidget>(window, "accountList");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "Local");
    // The quotes in the command check that it survives being written to the property list and read
    // back.
    addImapAccount(window, 993, "pass show \"mail/work\"");
    EXPECT_EQ(list->item(1)->text(), "Work");
    field<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Save)->click();
    EXPECT_FALSE(window->isVisible());

    const QByteArray bytes = mailtest::readFile(platform::mailPreferencesPath());
    const QVariantMap file = platform::readPropertyList(bytes).toMap();
    // From here the file itself is read, not the window. The other setting and the Local record
    // must come through as SetUp wrote them, with the new account appended after Local.
    EXPECT_EQ(file.value("OtherSetting").toInt(), 7);
    const QVariantList records = file.value("MailAccounts").toList();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].toMap().value("X-HandWritten").toString(), "kept");
    EXPECT_EQ(records[0].toMap().value("AccountPath").toString(), store);
    const QVariantMap work = records[1].toMap();
    const QVariantMap expected{{"AccountName", "Work"},
                               {"FullUserName", "Tess Ter"},
                               {"AccountType", "IMAPAccount"},
                               {"isActive", true},
                               {"EmailAddresses", QStringList{"work@example.org", "other@example.org"}},
                               {"EmailAliases", QVariantList{QVariantMap{{"alias", "alias@example.org"}}}},
                               {"Hostname", "127.0.0.1"},
                               {"PortNumber", 993},
                               {"Username", "tester"},
                               {"SSLEnabled", true},
                               {"PasswordCommand", "pass show \"mail/work\""},
                               {"SMTPHostname", "smtp.example.org"},
                               {"SMTPPortNumber", 587},
                               {"SMTPUsername", "tester"},
                               {"SMTPSSLEnabled", true}};
    // Values are compared as text, so a port matches whether it is read back as a number or as a
    // string. The two lists have no single string form and would compare as empty on both sides,
    // which is why they are checked on their own below.
    for (auto it = expected.begin(); it != expected.end(); ++it)
        EXPECT_EQ(work.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    EXPECT_EQ(work.value("EmailAddresses").toStringList(), expected.value("EmailAddresses").toStringList());
    EXPECT_EQ(platform::emailAliases(work), QStringList{"alias@example.org"});
    // Only the keys shown: no password, no empty leftovers.
    QStringList keys = work.keys();
    // The loop above finds keys that are missing or wrong; comparing the full key lists finds
    // extra ones, such as a key written for a field left blank.
    QStringList expectedKeys = expected.keys();
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys, expectedKeys);

    // The sender pop-up is filled anew from the saved accounts.
    EXPECT_EQ(itemAddresses(fromEmails), (QStringList{"me@example.org", "work@example.org", "other@example.org"}));

    window = openAccounts();
    list = field<QListWidget>(window, "accountList");
    ASSERT_EQ(list->count(), 2);
    // The fields show one account at a time, so Work has to be selected before they are read.
    list->setCurrentRow(1);
    EXPECT_EQ(field<QLineEdit>(window, "hostname")->text(), "127.0.0.1");
    EXPECT_EQ(field<QSpinBox>(window, "portNumber")->value(), 993);
    EXPECT_EQ(field<QComboBox>(window, "accountType")->currentData().toString(), "IMAPAccount");
    EXPECT_TRUE(field<QCheckBox>(window, "sslEnabled")->isChecked());
    EXPECT_EQ(field<QLineEdit>(window, "emailAliases")->text(), "alias@example.org");
    // The folder path belongs to a Maildir account such as Local; for an IMAP account the field is
    // off.
    EXPECT_FALSE(field<QLineEdit>(window, "accountPath")->isEnabled());

    // Turned off and removed accounts are saved so too.
    list->item(1)->setCheckState(Qt::Unchecked);
    // The remove button acts on the current row, so Local is selected first. With Local gone, Work
    // moves from row 1 to row 0, and it is the one record left in the file.
    list->setCurrentRow(0);
    field<QPushButton>(window, "removeAccount")->click();
    field<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Save)->click();
    const QVariantList left = platform::readPropertyList(mailtest::readFile(platform::mailPreferencesPath()))
                                  .toMap()
                                  .value("MailAccounts")
                                  .toList();
    ASSERT_EQ(left.size(), 1);
    // An account that is turned off keeps its record with isActive false; only removing it takes
    // the record out.
    EXPECT_EQ(left[0].toMap().value("AccountName").toString(), "Work");
    EXPECT_FALSE(left[0].toMap().value("isActive").toBool());
}

// The window's thread waits for a job that goes with its window; the job may be waiting for the
// password dialog on that same thread. Closing the main window while the dialog is up answers it
// as Cancel and stops the job: both end at once.
TEST_F(AccountsWindowTest, ClosingTheWindowWhileTestConnectionWaitsForAPasswordEndsBoth)
{
    startDovecot();
    // A skip or a failed ASSERT inside startDovecot returns from that function only, so the test
    // has to look for both and leave by itself.
    if (IsSkipped() || HasFatalFailure())
        return;
    QDialog* window = openAccounts();
    ASSERT_NE(window, nullptr);
    // No password command and no keyring entry: the server asks to log in, the job asks the user.
    addImapAccount(window, dovecot->port(), {});
    field<QCheckBox>(window, "sslEnabled")->setChecked(true);
    type(window, "certificateFile", certificate.certificate);
    // -1 means not closed yet. Closing may take 0 ms, so the wait below tests for >= 0 and not for
    // > 0.
    qint64 closingMs = -1;
    bool dialogSeen = false;
    // A timer also fires while a dialog runs its own event loop, so it can act whether or not the
    // click below has returned. Every 20 ms it checks for a modal widget named passwordDialog and
    // ignores others.
    QTimer closeWhenAsked;
    QObject::connect(&closeWhenAsked, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "passwordDialog")
            return;
        // Stopped before the window is destroyed, so that events handled during the closing cannot
        // start this a second time.
        closeWhenAsked.stop();
        dialogSeen = true;
        // Inside the dialog's own loop, as a close of the window by the user would be.
        QElapsedTimer closing;
        closing.start();
        // The Accounts window is a child of the main window and is destroyed with it, so window
        // and fromEmails must not be used after this.
        ui.window.reset();
        closingMs = closing.elapsed();
    });
    closeWhenAsked.start(20);
    field<QPushButton>(window, "testConnection")->click();
    // Up to 10 seconds for the connection to get as far as the password question; the closing
    // itself is measured separately and must stay under 1 second.
    ASSERT_TRUE(waitUntil([&] { return closingMs >= 0; }, 10000));
    EXPECT_TRUE(dialogSeen);
    EXPECT_LT(closingMs, 1000) << "the window went without waiting for the dialog";
    EXPECT_TRUE(waitUntil([] { return QApplication::activeModalWidget() == nullptr; }, 1000))
        << "the dialog was answered";
}

// All cases use one window and one unsaved account; only the password command and the certificate
// file are typed anew between them.
TEST_F(AccountsWindowTest, TestConnectionLogsInAndSaysHowItWent)
{
    startDovecot();
    if (IsSkipped() || HasFatalFailure())
        return;

    struct Case {
        const char* what;
        QString passwordCommand;
        QString certificateFile;
        QStringList resultHas;
    };
    // echo prints its argument, and that output is taken as the password. The last case gives the
    // right password but no certificate file, so what fails there is the trust in the server's own
    // certificate and not the login.
    const Case cases[] = {
        {"logged in",
         "/bin/echo " + Dovecot::password(),
         certificate.certificate,
         {"Receiving: logged in to 127.0.0.1 as tester."}},
        {"a wrong password", "/bin/echo wrong", certificate.certificate, {"Receiving:", "refused the login"}},
        {"an untrusted certificate", "/bin/echo " + Dovecot::password(), {}, {"Receiving:", "not trusted"}},
    };
    QDialog* window = openAccounts();
    ASSERT_NE(window, nullptr);
    addImapAccount(window, dovecot->port(), {});
    field<QCheckBox>(window, "sslEnabled")->setChecked(true);
    type(window, "smtpHostname", "127.0.0.1");
    // The sending half is meant to fail in each case, which shows that receiving is reported on
    // its own whatever becomes of sending.
    field<QSpinBox>(window, "smtpPortNumber")->setValue(freePort());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(window, "passwordCommand", c.passwordCommand);
        type(window, "certificateFile", c.certificateFile);
        auto* test = field<QPushButton>(window, "testConnection");
        test->click();
        auto* result = field<QLabel>(window, "testResult");
        // The button being enabled again marks the end of the test. This relies on click()
        // disabling it before returning; otherwise the wait would pass at once and the result of
        // the case before would be read.
        ASSERT_TRUE(waitUntil([&] { return test->isEnabled(); }, 60000));
        for (const QString& part : c.resultHas)
            EXPECT_TRUE(result->text().contains(part)) << result->text().toStdString();
        // Nothing listens on the SMTP port: the sending line says so.
        EXPECT_TRUE(result->text().contains("Sending:") && result->text().contains("127.0.0.1"))
            << result->text().toStdString();
    }
}

// No account is added and no server is started: Local is the account tested, so the receiving line
// speaks of its Maildir folder while the sendmail path changes.
TEST_F(AccountsWindowTest, TestConnectionChecksThatTheSendmailProgramCanBeRun)
{
    const QString notExecutable = folder.filePath("sendmail.txt");
    mailtest::writeFile(notExecutable, "#!/bin/sh\n");
    const QString executable = folder.filePath("sendmail");
    mailtest::writeFile(executable, "#!/bin/sh\ncat >/dev/null\n");
    // A shell script needs the read permission as well as the execute one, because the shell opens
    // the file to read it. The file above is left without the execute permission.
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::ExeOwner);
    struct Case {
        const char* what;
        QString program;
        QStringList resultHas;
    };
    // The folder case is there because a folder normally has the execute bit too, where it means
    // that it may be entered. Checking that bit alone would accept it.
    const Case cases[] = {
        {"missing", folder.filePath("no-such-sendmail"), {"Sending:", "no-such-sendmail", "does not exist"}},
        {"not executable", notExecutable, {"Sending:", "sendmail.txt", "cannot be run"}},
        {"a folder", folder.path(), {"Sending:", "cannot be run"}},
        {"runs", executable, {QString("Sending: through the program %1").arg(executable)}},
    };
    QDialog* window = openAccounts();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(window, "sendmailPath", c.program);
        auto* test = field<QPushButton>(window, "testConnection");
        test->click();
        auto* result = field<QLabel>(window, "testResult");
        ASSERT_TRUE(waitUntil([&] { return test->isEnabled(); }, 60000));
        EXPECT_TRUE(result->text().startsWith("Receiving: the Maildir folder")) << result->text().toStdString();
        for (const QString& part : c.resultHas)
            EXPECT_TRUE(result->text().contains(part)) << result->text().toStdString();
    }
}

// No Secret Service: no session bus to reach one.
class NoKeyringTest : public AccountsWindowTest
{
protected:
    void SetUp() override
    {
        // The variable has to be gone before the base SetUp builds the interface, so that nothing
        // started there finds the bus.
        bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        AccountsWindowTest::SetUp();
    }
    void TearDown() override
    {
        AccountsWindowTest::TearDown();
        // qgetenv gives an empty array for an unset variable, and in that case it stays unset.
        if (!bus.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }
    // Null when no message box is up on the window, which the test uses both to find the alert and
    // to see it go.
    QMessageBox* alertOn(QDialog* window) const { return visibleSheet<QMessageBox>(window); }

    QByteArray bus;
};

TEST_F(NoKeyringTest, TestConnectionUsesTheTypedPasswordAndSaveKeepsTheRest)
{
    if (!Dovecot::installed())
        GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
    const TlsCertificate certificate = TlsCertificate::make(folder.path());
    ASSERT_TRUE(certificate.valid());
    // This local server hides the fixture's member of the same name, which stays empty here.
    Dovecot dovecot(store, {certificate.certificate, certificate.key, {}});
    ASSERT_TRUE(dovecot.running()) << dovecot.failure().toStdString();

    struct Case {
        const char* what;
        bool askEachTime; // the alert's choice: ask at each use, or give a password command
    };
    // Both rounds share one preferences file, so the account saved in the first is still there in
    // the second. The differing names show that the alert speaks of the account just added.
    for (const Case c : {Case{"asked at each use", true}, Case{"a password command instead", false}}) {
        SCOPED_TRACE(c.what);
        QDialog* window = openAccounts();
        ASSERT_NE(window, nullptr);
        addImapAccount(window, dovecot.port(), {});
        type(window, "accountName", c.askEachTime ? "Work" : "Other");
        field<QCheckBox>(window, "sslEnabled")->setChecked(true);
        type(window, "certificateFile", certificate.certificate);
        type(window, "smtpHostname", "");
        // With no password command set, the typed password has to be what logs in; nothing here
        // would answer a password dialog.
        type(window, "password", Dovecot::password());

        auto* test = field<QPushButton>(window, "testConnection");
        test->click();
        auto* result = field<QLabel>(window, "testResult");
        ASSERT_TRUE(waitUntil([&] { return test->isEnabled(); }, 60000));
        EXPECT_TRUE(result->text().contains("Receiving: logged in to 127.0.0.1 as tester."))
            << result->text().toStdString();

        field<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Save)->click();
        // Looked up without waiting: the alert must be visible when the click on Save returns, and
        // must not hold that click until it is answered.
        QMessageBox* box = alertOn(window);
        ASSERT_NE(box, nullptr) << "the password cannot be kept: the user is told";
        EXPECT_TRUE(box->text().contains(c.askEachTime ? "\"Work\"" : "\"Other\"")) << box->text().toStdString();
        EXPECT_TRUE(box->text().contains("cannot be kept")) << box->text().toStdString();
        EXPECT_TRUE(box->informativeText().contains("password command")) << box->informativeText().toStdString();

        // The rest is saved already, without the password.
        const QVariantList records = platform::readPropertyList(mailtest::readFile(platform::mailPreferencesPath()))
                                         .toMap()
                                         .value("MailAccounts")
                                         .toList();
        // Local and Work make 2 in the first round; Other makes 3 in the second. The new record is
        // the last one.
        ASSERT_EQ(records.size(), c.askEachTime ? 2 : 3) << "the accounts saved before, and this one";
        EXPECT_EQ(records.constLast().toMap().value("Hostname").toString(), "127.0.0.1");
        // Searches the raw bytes of the file, so the password would be found under whatever key it
        // was written.
        EXPECT_FALSE(mailtest::readFile(platform::mailPreferencesPath()).contains(Dovecot::password().toUtf8()));

        // The alert's buttons are told apart by their translated text, so the same text ids are
        // used here to find the one to click.
        const QString choice = c.askEachTime ? qtTrId("accounts.askEachTime") : qtTrId("accounts.usePasswordCommand");
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == choice)
                button = candidate;
        ASSERT_NE(button, nullptr) << choice.toStdString();
        button->click();
        ASSERT_TRUE(waitUntil([&] { return alertOn(window) == nullptr; }));
        // Asking at each use needs nothing more, so the window closes. Choosing a command keeps it
        // open with the cursor in the command field, and Cancel then closes it to end the round.
        if (c.askEachTime) {
            EXPECT_FALSE(window->isVisible());
        } else {
            EXPECT_TRUE(window->isVisible()) << "the window stays for the command to be typed";
            EXPECT_TRUE(waitUntil([&] { return field<QLineEdit>(window, "passwordCommand")->hasFocus(); }));
            field<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
        }
    }
}

} // namespace

namespace {

TEST_F(AccountsWindowTest, SavingKeepsTheChosenSenderWhileAnEnabledAccountHasIt)
{
    QDialog* window = openAccounts();
    ASSERT_NE(window, nullptr);
    addImapAccount(window, 993, "true");
    field<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Save)->click();
    fromEmails->setCurrentIndex(2);
    emit fromEmails->activated(2);
    ASSERT_EQ(ui.controller->senderAddress(), "other@example.org");

    // Saved unchanged: the sender stays.
    window = openAccounts();
    // Saving fills the pop-up anew, so the choice has to be found again among the new items, with
    // no message in the status line.
    field<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(ui.controller->senderAddress(), "other@example.org");
    EXPECT_EQ(ui.window->statusBar()->currentMessage(), "");

    // Its account turned off: none is chosen, and the status line says why.
    window = openAccounts();
    field<QListWidget>(window, "accountList")->item(1)->setCheckState(Qt::Unchecked);
    field<QDialogButtonBox>(window, "buttonBox")->button(QDialogButtonBox::Save)->click();
    EXPECT_EQ(itemTitles(fromEmails), QStringList{"me@example.org"});
    EXPECT_EQ(fromEmails->currentIndex(), -1);
    EXPECT_EQ(ui.controller->senderAddress(), "");
    EXPECT_EQ(ui.window->statusBar()->currentMessage(), qtTrId("senderGone").arg("other@example.org"));

    // So Create Messages asks for one.
    ui.controller->createMessages(nullptr);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    EXPECT_EQ(box->text(), qtTrId("selectFromEmail"));
    // Closes the alert so that it is not still open on the main window when the fixture is taken
    // down.
    box->done(0);
}

} // namespace
