// The crash-report window: building the report, symbolizing its stack, sending or cancelling.
#include "gui/crash/ExceptionPanel.h"

#include "core/crash/NTUtilities.h"
#include "core/formats/PlainText.h"
#include "core/mail/LocalMailApplication.h"
#include "core/mail/MailApplication.h"
#include "core/mailing/SenderAddresses.h"
#include "core/platform/IgnoringExceptions.h"
#include "gui/crash/CrashRecovery.h"
#include "gui/mailing/SenderList.h"
#include "gui/platform/Alert.h"
#include "gui/platform/PopUpButton.h"
#include "ui_CrashPanel.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTextCursor>

#include <optional>

#include <unistd.h>

namespace {} // namespace

ExceptionPanel::ExceptionPanel(const QString& emailAddress)
    : platform::WindowController(new QWidget),
      displayFont_m(QStringLiteral("Monaco"), 10),
      emailAddress_m(emailAddress),
      ui(std::make_unique<Ui::CrashPanel>())
{
    QWidget* panel = window();
    setParent(panel);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    displayFont_m.setStyleHint(QFont::Monospace);
    ui->setupUi(panel);
    ui->crashInfo_m->setFont(displayFont_m);
    ui->mailPreview->setFont(displayFont_m);
    connect(ui->sendButton, &QAbstractButton::clicked, this, [this, button = ui->sendButton] { send(button); });
    connect(ui->cancelButton, &QAbstractButton::clicked, this, [this, button = ui->cancelButton] { cancel(button); });
    connect(ui->addInfo_m, &QLineEdit::textChanged, this, &ExceptionPanel::updateMailPreview);
    connect(ui->canBeContacted_m, &QCheckBox::stateChanged, this, &ExceptionPanel::updateMailPreview);
    connect(ui->fromEmails_m, &QComboBox::currentIndexChanged, this, &ExceptionPanel::updateMailPreview);
    panel->setWindowTitle(qtTrId("crashReporterTitle").arg(NTUtilities::applicationName()));
}

ExceptionPanel::ExceptionPanel(const platform::Exception& exception, const QString& emailAddress)
    : ExceptionPanel(emailAddress)
{
    displayCrashReport(exception);
    showPanel();
}

ExceptionPanel::ExceptionPanel(const QString& savedReportPath, const QString& emailAddress)
    : ExceptionPanel(emailAddress)
{
    savedReportPath_ = savedReportPath;
    QFile saved(savedReportPath);
    if (saved.open(QIODevice::ReadOnly))
        addTextToCrashReport(QString::fromUtf8(saved.readAll()));
    additionalInformation(QString());
    showPanel();
}

ExceptionPanel::~ExceptionPanel()
{
    disposeTask();
}

// The senders are the main window's: the user's addresses in Mail's accounts.
void ExceptionPanel::showPanel()
{
    if (SenderList* list = SenderList::shared())
        SenderList::fillSenderPopUp(ui->fromEmails_m, list->senders());
    updateMailPreview();
    showWindow(this);
}

void ExceptionPanel::displayCrashReport(const platform::Exception& exception)
{
    addTextToCrashReport(reportHeading() + QStringLiteral("%1\r\r%2\r\r").arg(exception.name(), exception.reason()));

    const QStringList addresses = exception.userInfo()
                                      .value(platform::NSStackTraceKey)
                                      .toString()
                                      .split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (addresses.isEmpty())
        return;
    const QStringList arguments =
        QStringList{QStringLiteral("-p"), QString::number(applicationProcessID())} + addresses;
    atosTask_m = std::make_unique<NTTaskController>(this);
    // A symbolizer that cannot start is an expected failure the runner catches, not a crash.
    const platform::IgnoringExceptions muted;
    atosTask_m->runTask(false, symbolizerPath(), QStringLiteral("/"), arguments);
}

QString ExceptionPanel::reportHeading()
{
    return QStringLiteral("Application:%1 Version: %2\r\r")
               .arg(NTUtilities::applicationName(), NTUtilities::applicationVersion()) +
        QStringLiteral("System: %1\r\r").arg(NTUtilities::OSVersion());
}

void ExceptionPanel::addTextToCrashReport(const QString& text)
{
    crashReport_ += text;
    QTextCursor end(ui->crashInfo_m->document());
    end.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFont(displayFont_m);
    end.insertText(platform::withLineFeeds(text), format);
    updateMailPreview();
}

QString ExceptionPanel::lineDivision()
{
    return QString(54, QLatin1Char('-')) + QLatin1Char('\r');
}

QString ExceptionPanel::sectionDivision(const QString& title)
{
    return QStringLiteral("\r%1%2\r%3\r").arg(lineDivision(), title, lineDivision());
}

void ExceptionPanel::additionalInformation(const QString& text)
{
    addTextToCrashReport(sectionDivision(QStringLiteral("Additional Information")) +
                         (text.isEmpty() ? QStringLiteral("no additional information available") : text));
}

qint64 ExceptionPanel::applicationProcessID()
{
    return getpid();
}

void ExceptionPanel::delegate_handleTaskOutput(const QString& output)
{
    addTextToCrashReport(output);
}

void ExceptionPanel::delegate_handleTaskErrors(const QString& errors)
{
    addTextToCrashReport(errors);
}

void ExceptionPanel::delegate_handleTaskFinished(bool)
{
    disposeTask();
    additionalInformation(QString());
}

void ExceptionPanel::disposeTask()
{
    atosTask_m.reset();
}

QString ExceptionPanel::mailSubject() const
{
    return QStringLiteral("%1 Crash Report: ").arg(NTUtilities::applicationName());
}

QString ExceptionPanel::mailBody() const
{
    const QString contact =
        QStringLiteral("%1Can be Contacted:%2")
            .arg(lineDivision(),
                 ui->canBeContacted_m->checkState() == Qt::Checked ? QStringLiteral("YES") : QStringLiteral("NO"));
    return QStringLiteral("%1%2\r%3%4\r%5")
        .arg(sectionDivision(QStringLiteral("User Comments")), ui->addInfo_m->text(),
             sectionDivision(QStringLiteral("Technical Information")), crashReport_, contact);
}

// What Send sends, headers and body, so that the user sees all of it before choosing.
void ExceptionPanel::updateMailPreview()
{
    const QString sender = ui->fromEmails_m->representedObjectOfSelectedItem();
    ui->mailPreview->setPlainText(qtTrId("crashMailHeaders").arg(emailAddress_m, sender, mailSubject()) +
                                  QLatin1String("\n\n") + platform::withLineFeeds(mailBody()));
}

void ExceptionPanel::send(QObject*)
{
    using namespace platform;
    const QString subject = mailSubject();
    const QString body = mailBody();
    std::optional<QString> failure;
    {
        // The mail component throws and catches inside its own calls; those are not crashes.
        const platform::IgnoringExceptions muted;
        try {
            const auto mail = MailApplication::applicationWithBundleIdentifier(MailApplication::bundleIdentifier);
            // Without the accounts nothing goes: that is said, not taken for sent.
            if (!mail->isRunning())
                failure = LocalMailApplication::storeProblems().join('\n');
            else {
                auto message = mail->make<MailOutgoingMessage>(
                    QStringLiteral("outgoing message"),
                    {{QStringLiteral("subject"), subject}, {QStringLiteral("content"), body}});
                mail->outgoingMessages().add(message);
                if (const QString sender = ui->fromEmails_m->representedObjectOfSelectedItem(); !sender.isEmpty())
                    message->setSender(sender);
                message->setVisible(false);
                message->toRecipients().add(mail->make<MailRecipient>(QStringLiteral("to recipient"),
                                                                      {{QStringLiteral("address"), emailAddress_m}}));
                message->send();
            }
        } catch (const MailScriptingError& error) {
            failure = error.reason();
        }
    }
    // A report that did not go stays on screen, to be sent again or cancelled.
    if (failure) {
        Alert::showFailure(window(), qtTrId("crashReportNotSent"), *failure);
        return;
    }
    endAfterReport();
}

void ExceptionPanel::cancel(QObject*)
{
    endAfterReport();
}

void ExceptionPanel::endAfterReport()
{
    if (savedReportPath_.isEmpty()) {
        terminateAfterCrash();
        return;
    }
    QFile::remove(savedReportPath_);
    window()->close();
}

void ExceptionPanel::terminateAfterCrash()
{
    CrashRecovery::saveWorkSet();
    window()->close();
    QCoreApplication::exit(0);
}

QString ExceptionPanel::symbolizerPath()
{
    const QString configured = QSettings().value(QStringLiteral("symbolizerPath")).toString();
    return configured.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/quorvik-atos") : configured;
}
