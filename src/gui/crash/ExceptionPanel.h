// The crash-report window: the technical report of one exception with its stack symbolized by
// quorvik-atos, the user's comment, consent to be contacted and sender address, and the mail made
// of them, shown exactly as Send sends it. Send and Cancel end the program.
#pragma once

#include "core/crash/NTTaskController.h"
#include "core/platform/Exception.h"
#include "gui/platform/WindowController.h"

#include <QFont>

#include <memory>

namespace Ui {
class CrashPanel;
}

class ExceptionPanel : public platform::WindowController,
                       public NTTaskOutputDelegate,
                       public NTTaskErrorsDelegate,
                       public NTTaskFinishedDelegate
{
    Q_OBJECT
public:
    // Shows the window for the exception; the window and the panel live until the program ends.
    ExceptionPanel(const platform::Exception& exception, const QString& emailAddress);
    // Shows a report that a fatal signal left in a file at an earlier run. Sending or cancelling
    // it removes the file and closes the window; the program goes on.
    ExceptionPanel(const QString& savedReportPath, const QString& emailAddress);
    ~ExceptionPanel() override;

    // The report's first lines: the application, its version and the system. Reports that fatal
    // signals write start with them too.
    static QString reportHeading();
    void displayCrashReport(const platform::Exception& exception);
    void addTextToCrashReport(const QString& text);
    static QString lineDivision();
    static QString sectionDivision(const QString& title);
    void additionalInformation(const QString& text);
    static qint64 applicationProcessID();

    void delegate_handleTaskOutput(const QString& output) override;
    void delegate_handleTaskErrors(const QString& errors) override;
    void delegate_handleTaskFinished(bool result) override;
    void disposeTask();

    void send(QObject* sender);
    void cancel(QObject* sender);
    void terminateAfterCrash();

    // The report's text as it stands, character for character.
    QString crashReport() const { return crashReport_; }
    // The mail as send() makes it.
    QString mailSubject() const;
    QString mailBody() const;
    QString emailAddress() const { return emailAddress_m; }

    // The symbolizer: the setting "symbolizerPath", else the quorvik-atos beside the program.
    static QString symbolizerPath();

private:
    explicit ExceptionPanel(const QString& emailAddress);
    void showPanel();
    void updateMailPreview();
    void endAfterReport();

    QFont displayFont_m;
    QString emailAddress_m;
    std::unique_ptr<NTTaskController> atosTask_m;
    std::unique_ptr<Ui::CrashPanel> ui;
    QString crashReport_;
    // Set for a report of an earlier run.
    QString savedReportPath_;
};
