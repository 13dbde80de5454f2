// The About window: picking and sizing the shown view, the version line and the buttons.
#include "about/AboutWindowController.h"

#include "about/AboutViewBkg.h"
#include "platform/Bundle.h"
#include "platform/Geometry.h"
#include "platform/Screen.h"
#include "platform/Workspace.h"
#include "ui_AboutWindow.h"
#if QV_UPDATE_CHECK
#include "update/CheckForUpdates.h"
#endif

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QSettings>
#include <QTextDocument>
#include <QTextEdit>

#include <cmath>

namespace {

const QString defaultWebSite = QStringLiteral("https://www.quorvik.net/");
constexpr int iconSide = 96;

#if QV_UPDATE_CHECK
// Resizes the view, keeping its bottom-up origin and its children's bottom-up frames: what lies
// inside stays put against the bottom edge, as views do without springs.
void setViewHeight(QWidget* view, float height)
{
    QList<std::pair<QWidget*, platform::Rect>> children;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        children.append({child, platform::frame(child)});
    platform::Rect frame = platform::frame(view);
    frame.height = height;
    platform::setFrame(view, frame);
    for (const auto& [child, childFrame] : children)
        platform::setFrame(child, childFrame);
}
#endif

} // namespace

AboutWindowController::AboutWindowController(QWidget* mainWindow) : platform::WindowController(new QDialog(mainWindow))
{
    auto* dialog = static_cast<QDialog*>(window());
    setParent(dialog);
    Ui::AboutWindow ui;
    ui.setupUi(dialog);
    mainImage_m = ui.mainImage_m;
    aboutView_m = ui.aboutView_m;
    newVersionView_m = ui.newVersionView_m;
    newVersionTextView_m = ui.newVersionTextView_m;
    skipVersion_m = ui.skipVersion_m;
    versionNumber_m = ui.versionNumber_m;
    bottomBar_ = ui.bottomBar;

    // The views are kept while not shown; setType() shows one at a time.
    aboutView_m->hide();
    newVersionView_m->hide();

    const QIcon icon(platform::Bundle::mainBundle().resourcePath() + QStringLiteral("/quorvik.svg"));
    mainImage_m->setPixmap(icon.pixmap(QSize(iconSide, iconSide), mainImage_m->devicePixelRatioF()));

#if QV_UPDATE_CHECK
    // Checking for updates can be turned off: many users get new versions from their distribution.
    checkForUpdates_ = ui.checkForUpdates_m;
    connect(checkForUpdates_, &QCheckBox::toggled, this, [](bool on) { CheckForUpdates::setChecksEnabled(on); });
    connect(ui.downloadButton, &QAbstractButton::clicked, this,
            [this, button = ui.downloadButton] { downloadNewVersion(button); });
#else
    // Built without the check: nothing in the window speaks of it.
    delete ui.checkForUpdates_m;
    delete ui.newVersionView_m;
    newVersionView_m = nullptr;
    newVersionTextView_m = nullptr;
    skipVersion_m = nullptr;
#endif

    connect(ui.okButton, &QAbstractButton::clicked, this, [this, button = ui.okButton] { OKButton(button); });
    connect(ui.webSiteButton, &QAbstractButton::clicked, this,
            [this, button = ui.webSiteButton] { goToWebSite(button); });
}

QString AboutWindowController::webSiteAddress()
{
    // Read anew on each call, so an edited setting counts at the next click. The default applies
    // only when the key is absent.
    return QSettings().value("About/webSite", defaultWebSite).toString();
}

void AboutWindowController::setType(int type)
{
    // An unknown type gives null and is ignored, as is the view already shown.
    QWidget* picked = type == aboutViewType ? aboutView_m : type == newVersionViewType ? newVersionView_m : nullptr;
    if (!picked || picked == theActiveView_m)
        return;
    if (theActiveView_m)
        theActiveView_m->hide();
    picked->show();
    // Must be set before the fitting, which measures theActiveView_m.
    theActiveView_m = picked;
    fitWindowToActiveView();
}

// Needs an active view: both callers make sure of one. A view 200 high and a picture 120 high give
// a window height of 57 + 200 + 120 = 377.
void AboutWindowController::fitWindowToActiveView()
{
    QWidget* dialog = window();
    const float viewHeight = platform::frame(theActiveView_m).height;
    const float imageHeight = platform::frame(mainImage_m).height;
    const float height = bottomOffsetOfViews_k + viewHeight + imageHeight;

    platform::Rect frame = platform::windowFrame(dialog);
    // Moves the lower edge by the change in height, so the upper one stays. From y 300 and height
    // 400 to height 377, y becomes 323 and the top remains at 700.
    frame.y += frame.height - height;
    frame.height = height;
    // Replaces the fixed size left by the previous fitting, whose limits would otherwise still
    // bind the window when the new frame is set.
    dialog->setFixedSize(int(std::lround(frame.width)), int(std::lround(height)));
    platform::setWindowFrame(dialog, frame);

    // In the resized content area: the picture at the top, the view 57 points above the bottom,
    // the bar with the version and OK below it.
    const float width = frame.width;
    platform::setFrame(mainImage_m, {0, height - imageHeight, width, imageHeight});
    platform::setFrame(theActiveView_m, {0, bottomOffsetOfViews_k, platform::frame(theActiveView_m).width, viewHeight});
    platform::setFrame(bottomBar_, {0, 0, width, bottomOffsetOfViews_k});
    dialog->update();
}

void AboutWindowController::showWindow(QObject* sender)
{
    if (dynamic_cast<NewVersionOffer*>(sender))
        offer_m = sender;
    const QString shortVersion =
        platform::Bundle::mainBundle().infoDictionary().value("CFBundleShortVersionString").toString();
    versionNumber_m->setText(QStringLiteral("%1%2").arg(qtTrId("version"), shortVersion));
#if QV_UPDATE_CHECK
    checkForUpdates_->setChecked(CheckForUpdates::checksEnabled());
#endif

    QWidget* dialog = window();
    const platform::Rect screen = platform::visibleFrame(dialog);
    platform::Rect frame = platform::windowFrame(dialog);
    frame.x = std::round(screen.x + (screen.width - frame.width) / 2);
    frame.y = std::round(screen.y + (screen.height - frame.height) / 2);
    platform::setWindowFrame(dialog, frame);
    platform::WindowController::showWindow(sender);
}

void AboutWindowController::OKButton(QObject*)
{
#if QV_UPDATE_CHECK
    if (NewVersionOffer* offer = this->offer(); offer && theActiveView_m == newVersionView_m)
        offer->setSkipThisVersion(skipVersion_m->checkState() == Qt::Checked);
#endif
    window()->close();
}

void AboutWindowController::goToWebSite(QObject*)
{
    platform::Workspace::sharedWorkspace().openURL(QUrl(webSiteAddress()), platform::Workspace::UrlOrigin::Program,
                                                   window());
}

#if QV_UPDATE_CHECK
void AboutWindowController::setNewVersionInfo(const QTextDocument& info)
{
    // The view shows a copy, laid out without inner margins, to be read only.
    QTextDocument* shown = info.clone(newVersionTextView_m);
    shown->setDocumentMargin(0);
    // The view deletes a document of its own when it is replaced, not an earlier copy of ours.
    QTextDocument* previous = newVersionTextView_m->document();
    const bool previousIsACopy = previous->parent() == newVersionTextView_m;
    newVersionTextView_m->setDocument(shown);
    if (previousIsACopy)
        delete previous;
    newVersionTextView_m->setReadOnly(true);
    newVersionTextView_m->setTextInteractionFlags(Qt::NoTextInteraction);

    shown->setTextWidth(newVersionTextView_m->width());
    const float textHeight = std::ceil(float(shown->documentLayout()->documentSize().height()));
    setViewHeight(newVersionView_m, textHeight + topBottomMarginOfNewVersionView);
    platform::Rect textFrame = platform::frame(newVersionTextView_m);
    textFrame.y = bottomMarginOfNewVersionView;
    textFrame.height = textHeight;
    platform::setFrame(newVersionTextView_m, textFrame);

    // A new announcement in the view already shown changes its height: the window follows.
    if (theActiveView_m == newVersionView_m)
        fitWindowToActiveView();
}

void AboutWindowController::downloadNewVersion(QObject*)
{
    if (NewVersionOffer* offer = this->offer())
        platform::Workspace::sharedWorkspace().openURL(QUrl(offer->downloadPath()),
                                                       platform::Workspace::UrlOrigin::Outside, window());
}
#endif
