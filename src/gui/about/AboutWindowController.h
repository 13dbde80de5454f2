// The About window's controller: below the picture it shows either the about view or the
// new-version view, sizing the window around the one shown, and answers the window's buttons.
#pragma once

#include "gui/about/NewVersionOffer.h"
#include "gui/platform/WindowController.h"

#include <QPointer>

#include <memory>

class QTextDocument;

namespace Ui {
class AboutWindow;
}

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
    ~AboutWindowController() override;

    void setType(int type);
    // Shows the window; a sender that is a NewVersionOffer answers the new-version view's buttons.
    void showWindow(QObject* sender);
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

    std::unique_ptr<Ui::AboutWindow> ui;
    // The offer's object, while it lives.
    QPointer<QObject> offer_m;
    NewVersionOffer* offer() const
    {
        return dynamic_cast<NewVersionOffer*>(offer_m.data());
    }
    QWidget* theActiveView_m = nullptr;
};
