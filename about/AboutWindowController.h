// The About window's controller: below the picture it shows either the about view or the
// new-version view, sizing the window around the one shown, and answers the window's buttons.
#pragma once

#include "platform/WindowController.h"

#include <QPointer>

class AboutViewBkg;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QTextDocument;
class QTextEdit;
class QVController;

class AboutWindowController : public platform::WindowController
{
    Q_OBJECT
public:
    static constexpr float bottomOffsetOfViews_k = 57.0f;
    static constexpr int aboutViewType = 22;
    static constexpr int newVersionViewType = 23;
    static constexpr float bottomMarginOfNewVersionView = 51.0f;
    static constexpr float topBottomMarginOfNewVersionView = 90.0f;

    // Creates the window, a child of the main window, from its interface file. The controller is
    // a child of that window and lives as long as it.
    explicit AboutWindowController(QWidget* mainWindow);

    void setType(int type);
    void showWindow(QObject* sender);
    void setController(QVController* controller);
#if QV_UPDATE_CHECK
    void setNewVersionInfo(const QTextDocument& info);
    void downloadNewVersion(QObject* sender);
#endif

    // Actions.
    void OKButton(QObject* sender);
    void goToWebSite(QObject* sender);

    QWidget* activeView() const
    {
        return theActiveView_m;
    }

    // The product's web site: the setting "About/webSite".
    static QString webSiteAddress();

private:
    // Sizes the window around the picture, the active view and the bottom bar, keeping its top edge.
    void fitWindowToActiveView();

    QLabel* mainImage_m = nullptr;
    AboutViewBkg* aboutView_m = nullptr;
    AboutViewBkg* newVersionView_m = nullptr;
    QTextEdit* newVersionTextView_m = nullptr;
    QCheckBox* skipVersion_m = nullptr;
    QLabel* versionNumber_m = nullptr;
    QPointer<QVController> controller_m;
    QWidget* theActiveView_m = nullptr;
    QWidget* bottomBar_ = nullptr;
#if QV_UPDATE_CHECK
    QCheckBox* checkForUpdates_ = nullptr;
#endif
};
