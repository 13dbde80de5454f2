// The crash-report window: the report character for character, a real stack of this program
// symbolized by quorvik-atos, the mail body with each state of the check box, the preview of what
// is sent, sending to a real SMTP server, and Mail not running.
#include "gui/crash/ExceptionPanel.h"

#include "CrashWindows.h"
#include "core/crash/NTUtilities.h"
#include "gui/crash/CrashRecovery.h"
#include "gui/mainwindow/QVController.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"
#include "support/PrintQString.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace symbolized {

// The constant, signature, brace and body must stay on four consecutive lines: __LINE__ + 3 counts
// from here to the throw, and the symbolizer test compares that number with the one in the report.
// Anything inserted in between breaks the match. Being noinline keeps the function a stack frame
// of its own, which the test expects as the first line.
const int throwLine = __LINE__ + 3; // the line of the body
[[noreturn]] __attribute__((noinline)) void inner()
{
    throw std::runtime_error("raised two calls down");
}

// Same spacing rule as above, but the number is that of the call to inner(), because a frame
// further out is reported at the line where it made its call.
const int callLine = __LINE__ + 3; // the line of the body
__attribute__((noinline)) void outer()
{
    inner();
}

} // namespace symbolized

namespace {

using platform::Exception;

const QString dashes = "------------------------------------------------------";

// The parts are separated by carriage returns, not line feeds, and the reason goes in unchanged,
// so line ends inside it survive next to the two added here.
QString reportHead(const QString& name, const QString& reason)
{
    return crashtest::reportHeading() + name + "\r\r" + reason + "\r\r";
}

// Built from dashes, so it must stay below it: globals of one file are initialized in the order of
// their definition.
const QString additionalInformation =
    "\r" + dashes + "\rAdditional Information\r" + dashes + "\r\rno additional information available";

class ExceptionPanelTest : public ::testing::Test
{
protected:
    // The account is written before the interface is shown, so it is already there during
    // start-up. A failed assertion here makes GoogleTest skip the test body.
    void SetUp() override
    {
        mailtest::makeMaildir(store);
        useAccount(store, {});
        // A test that ended the program left its work set for the next start to offer.
        QFile::remove(CrashRecovery::workSetPath());
        ui = showMainInterface();
        ASSERT_NE(ui.controller, nullptr);
        QTest::qWait(0);
    }
    // Queued events run before the panels are closed, and the preferences go last so that no later
    // test finds this account.
    void TearDown() override
    {
        QTest::qWait(0);
        crashtest::closeAllPanels();
        QFile::remove(platform::mailPreferencesPath());
    }

    // One account with the sender's address, sending through the SMTP server on that port, if any.
    void useAccount(const QString& path, const QVariant& smtpPort)
    {
        QVariantMap account = mailtest::maildirAccount("Local", path, {"me@example.org"});
        // SetUp passes {} here, which is an invalid QVariant, so its account has no SMTP keys at
        // all. Tests that send call this again with a port before they open the panel.
        if (smtpPort.isValid()) {
            account.insert("SMTPHostname", "127.0.0.1");
            account.insert("SMTPPortNumber", smtpPort);
        }
        mailtest::writeMailPreferences({account});
    }
    // No test deletes the returned pointer. Tests that leave the panel open rely on closeAllPanels
    // in TearDown.
    static ExceptionPanel* openPanel(const Exception& exception)
    {
        return new ExceptionPanel(exception, "crashes@example.org");
    }
    // Looks the widget up by type and object name and gives null when nothing matches. Callers use
    // the result unchecked, so a widget renamed in the panel has to be renamed here too.
    template <typename T>
    static T* element(ExceptionPanel* panel, const char* name)
    {
        return panel->window()->findChild<T*>(name);
    }

    // Must stay above store, whose initializer uses it. It is also destroyed after ui, so the
    // window is gone before the directory is deleted.
    QTemporaryDir folder;
    const QString store = folder.filePath("inbox");
    LoadedInterface ui;
};

TEST_F(ExceptionPanelTest, AReportWithoutAStackTraceIsTheHeadAlone)
{
    // The reason keeps its own line ends.
    ExceptionPanel* panel = openPanel(Exception("NSGenericException", "went\nwrong\r"));
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_EQ(panel->window()->windowTitle(), "Crash Reporter : " + NTUtilities::applicationName());
    // A stack would be added to the report some time after the window opens. The wait leaves room
    // for that, so the comparison below also shows that nothing was appended.
    QTest::qWait(300);
    EXPECT_EQ(panel->crashReport(), reportHead("NSGenericException", "went\nwrong\r"));
    // The text box gives back line feeds, so the reason's own "\r" and the two that follow it come
    // out as three "\n" after "wrong".
    EXPECT_EQ(element<QPlainTextEdit>(panel, "crashInfo_m")->toPlainText(),
              QString(reportHead("NSGenericException", "went\nwrong\r")).replace('\r', '\n'));
    EXPECT_EQ(ExceptionPanel::lineDivision(), dashes + "\r");
    EXPECT_EQ(ExceptionPanel::sectionDivision("Title"), "\r" + dashes + "\rTitle\r" + dashes + "\r\r");
}

TEST_F(ExceptionPanelTest, TheStackOfTheRaisingPointIsSymbolizedWithThisProgramsFunctionsAndLines)
{
    // The exception is caught right here and still has to produce a panel, so the report hangs on
    // the throw itself and not on the exception going unhandled.
    try {
        symbolized::outer();
    } catch (const std::runtime_error&) {}
    QList<ExceptionPanel*> panels;
    ASSERT_TRUE(waitUntil([&] {
        // The panel can be open before its stack is symbolized. Waiting for the closing section as
        // well means the frames before it are complete.
        panels = crashtest::openPanels();
        return panels.size() == 1 && panels[0]->crashReport().endsWith(additionalInformation);
    }));
    const QString report = panels[0]->crashReport();
    const QString head = reportHead("std::runtime_error", "raised two calls down");
    ASSERT_TRUE(report.startsWith(head)) << report.toStdString();

    // Cuts off the head and the closing section, leaving the stack alone. Its frames are separated
    // by line feeds, unlike the carriage returns between the sections.
    const QStringList lines =
        report.mid(head.size()).chopped(additionalInformation.size()).split('\n', Qt::SkipEmptyParts);
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The frames run from the innermost outwards: inner, outer, then this test's body. Whatever
    // lies beyond the third is not checked.
    ASSERT_GE(lines.size(), 3) << report.toStdString();
    EXPECT_EQ(lines[0],
              QString("symbolized::inner() (in %1) (ExceptionPanelTest.cpp:%2)")
                  .arg(module, QString::number(symbolized::throwLine)));
    EXPECT_EQ(lines[1],
              QString("symbolized::outer() (in %1) (ExceptionPanelTest.cpp:%2)")
                  .arg(module, QString::number(symbolized::callLine)));
    EXPECT_TRUE(lines[2].contains("TheStackOfTheRaisingPointIsSymbolized")) << lines[2].toStdString();
}

TEST_F(ExceptionPanelTest, TheMailBodyCharacterForCharacter)
{
    struct Case {
        const char* comment;
        Qt::CheckState contact;
        const char* answer;
    };
    // The "%1" would be replaced if the body were put together with QString::arg after the comment
    // went in. The last case pins down that a half-checked box counts as a no.
    const Case cases[] = {
        {"It broke while I printed.\nTwice, %1.", Qt::Checked, "YES"},
        {"", Qt::Unchecked, "NO"},
        {"mixed", Qt::PartiallyChecked, "NO"},
    };
    ExceptionPanel* panel = openPanel(Exception("NSGenericException", "reason"));
    const QString report = reportHead("NSGenericException", "reason");
    // One panel serves the three cases, so the body and the preview have to follow each edit
    // instead of keeping what they held when the window opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        element<QLineEdit>(panel, "addInfo_m")->setText(c.comment);
        element<QCheckBox>(panel, "canBeContacted_m")->setCheckState(c.contact);
        const QString body = "\r" + dashes + "\rUser Comments\r" + dashes + "\r\r" + c.comment + "\r\r" + dashes +
            "\rTechnical Information\r" + dashes + "\r\r" + report + "\r" + dashes + "\rCan be Contacted:" + c.answer;
        EXPECT_EQ(panel->mailBody(), body);
        // What the user is shown is what is sent.
        EXPECT_EQ(element<QPlainTextEdit>(panel, "mailPreview")->toPlainText(),
                  "To: crashes@example.org\nFrom: me@example.org\nSubject: " + NTUtilities::applicationName() +
                      " Crash Report: \n\n" + QString(body).replace('\r', '\n'));
    }
    EXPECT_EQ(panel->mailSubject(), NTUtilities::applicationName() + " Crash Report: ");
}

TEST_F(ExceptionPanelTest, SendMailsTheReportThroughTheSendersAccountAndEndsTheProgram)
{
    mailtest::SmtpServer server(folder.filePath("received"));
    ASSERT_TRUE(server.listening());
    // The port is known once the server listens, so the account is rewritten after that and before
    // the panel opens.
    useAccount(store, server.port());
    ExceptionPanel* panel = openPanel(Exception("NSGenericException", "reason"));
    element<QLineEdit>(panel, "addInfo_m")->setText("Grüße from the tests");
    element<QCheckBox>(panel, "canBeContacted_m")->setChecked(true);
    // Taken before the click, because sending closes the panel, as the last check of this test
    // confirms.
    const QString body = panel->mailBody();
    QPushButton* send = element<QPushButton>(panel, "sendButton");
    ASSERT_TRUE(server.received().isEmpty());

    EXPECT_EQ(crashtest::exitCodeAfter([send] { send->click(); }), 0);

    const QStringList received = server.received();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject mail = mailtest::parsedByPython(received[0]);
    // The subject's trailing blank is not kept by every header reader.
    EXPECT_EQ(mail["Subject"].toString().trimmed(), NTUtilities::applicationName() + " Crash Report:");
    EXPECT_EQ(mail["From"].toString(), "me@example.org");
    EXPECT_EQ(mail["To"].toArray().toVariantList(), QVariantList{"crashes@example.org"});
    QString delivered = mail["body"].toString();
    // Delivery may add a line feed at the end of the text. At most one is removed, so further
    // differences still fail the comparison.
    if (delivered.endsWith('\n'))
        delivered.chop(1);
    EXPECT_EQ(delivered, QString(body).replace('\r', '\n'));
    // Sent at once, never left as a draft.
    EXPECT_TRUE(mailtest::filesIn(store + "/.Drafts/cur").isEmpty());
    EXPECT_TRUE(crashtest::openPanels().isEmpty());
}

TEST_F(ExceptionPanelTest, WithTheAccountsNotOpeningNothingIsSentAndTheReportStaysWithTheReason)
{
    // The server does listen, so the missing store is the one thing in the way, and an empty list
    // of received mails shows that sending stopped before it.
    mailtest::SmtpServer server(folder.filePath("received"));
    ASSERT_TRUE(server.listening());
    const QString missing = folder.filePath("no-such-store");
    useAccount(missing, server.port());
    ExceptionPanel* panel = openPanel(Exception("NSGenericException", "reason"));
    panel->send(nullptr);
    QMessageBox* alert = nullptr;
    // The predicate also stores the sheet it finds, so alert is valid once the wait has succeeded.
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(panel->window())) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("crashReportNotSent"));
    EXPECT_TRUE(alert->informativeText().contains(missing + " does not exist"))
        << alert->informativeText().toStdString();
    EXPECT_TRUE(panel->window()->isVisible());
    EXPECT_TRUE(server.received().isEmpty());
    alert->accept();

    QPushButton* cancel = element<QPushButton>(panel, "cancelButton");
    EXPECT_EQ(crashtest::exitCodeAfter([cancel] { cancel->click(); }), 0);
}

TEST_F(ExceptionPanelTest, AReportThatCannotBeSentStaysOnScreenAndCancelEndsTheProgram)
{
    // Here the store exists and the SMTP port is the obstacle, the reverse of the test above, so
    // the failure comes at the sending stage.
    useAccount(store, mailtest::freePort());
    ExceptionPanel* panel = openPanel(Exception("NSGenericException", "reason"));
    panel->send(nullptr);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(panel->window())) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("crashReportNotSent"));
    EXPECT_TRUE(panel->window()->isVisible());
    alert->accept();

    QPushButton* cancel = element<QPushButton>(panel, "cancelButton");
    EXPECT_EQ(crashtest::exitCodeAfter([cancel] { cancel->click(); }), 0);
    EXPECT_TRUE(crashtest::openPanels().isEmpty());
}

TEST_F(ExceptionPanelTest, TheWorkSetIsSavedBeforeTheProgramEndsAndOfferedAtTheNextStart)
{
    QStringList reopened;
    // The first handler saves and answers with an empty string on success or some text on failure.
    // The second records the content of the file it is given, so the test can see what was
    // reopened.
    CrashRecovery::setWorkSetHandlers(
        [](const QString& path) { return writeFile(path, "work set").isEmpty() ? "no" : ""; },
        [&reopened](const QString& path) { reopened.append(QString::fromUtf8(readFile(path))); });
    // The handlers refer to the local list reopened. The guard is declared after it and so runs
    // before it is destroyed, also when an assertion leaves the test early.
    const auto unregister = qScopeGuard([] { CrashRecovery::setWorkSetHandlers({}, {}); });
    ExceptionPanel* panel = openPanel(Exception("NSGenericException", "reason"));
    QPushButton* cancel = element<QPushButton>(panel, "cancelButton");
    EXPECT_EQ(crashtest::exitCodeAfter([cancel] { cancel->click(); }), 0);
    EXPECT_EQ(readFile(CrashRecovery::workSetPath()), "work set");

    struct Case {
        const char* button;
        QStringList reopened;
    };
    const Case cases[] = {{"discard", {}}, {"reopen", {"work set"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        reopened.clear();
        // Each offer ends with the file removed, whichever button is pressed, so the second case
        // needs it written anew.
        writeFile(CrashRecovery::workSetPath(), "work set");
        CrashRecovery::offerSavedWorkSet(ui.window.get());
        QMessageBox* offer = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (offer = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
        EXPECT_EQ(offer->text(), qtTrId("reopenCrashWorkSet"));
        // Buttons are told apart by their translated text. If none matched, the sheet would stay
        // open and the wait below would fail the test.
        for (QAbstractButton* button : offer->buttons())
            if (button->text() == qtTrId(c.button))
                button->click();
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(ui.window.get()) == nullptr; }));
        EXPECT_EQ(reopened, c.reopened);
        EXPECT_FALSE(QFile::exists(CrashRecovery::workSetPath()));
    }
}

} // namespace
