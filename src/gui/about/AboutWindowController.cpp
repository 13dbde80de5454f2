// The About window: picking and sizing the shown view, the version line and the buttons.
#include "gui/about/AboutWindowController.h"

#include "core/platform/Bundle.h"
#include "gui/about/AboutViewBkg.h"
#include "gui/platform/Geometry.h"
#include "gui/platform/Screen.h"
#include "gui/platform/Workspace.h"
#include "ui_AboutWindow.h"
#if QV_UPDATE_CHECK
#include "core/update/CheckForUpdates.h"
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

AboutWindowController::AboutWindowController(QWidget* mainWindow)
    : platform::WindowController(new QDialog(mainWindow)), ui(std::make_unique<Ui::AboutWindow>())
{
    auto* dialog = static_cast<QDialog*>(window());
    setParent(dialog);
    ui->setupUi(dialog);

    // The views are kept while not shown; setType() shows one at a time.
    ui->aboutView_m->hide();
    ui->newVersionView_m->hide();

    const QIcon icon(platform::Bundle::mainBundle().resourcePath() + QStringLiteral("/quorvik.svg"));
    ui->mainImage_m->setPixmap(icon.pixmap(QSize(iconSide, iconSide), ui->mainImage_m->devicePixelRatioF()));

#if QV_UPDATE_CHECK
    // Checking for updates can be turned off: many users get new versions from their distribution.
    connect(ui->checkForUpdates_m, &QCheckBox::toggled, this, [](bool on) { CheckForUpdates::setChecksEnabled(on); });
    connect(ui->downloadButton, &QAbstractButton::clicked, this,
            [this, button = ui->downloadButton] { downloadNewVersion(button); });
#else
    // Built without the check: nothing in the window speaks of it.
    delete ui->checkForUpdates_m;
    delete ui->newVersionView_m;
    ui->checkForUpdates_m = nullptr;
    ui->newVersionView_m = nullptr;
    ui->newVersionTextView_m = nullptr;
    ui->skipVersion_m = nullptr;
#endif

    connect(ui->okButton, &QAbstractButton::clicked, this, [this, button = ui->okButton] { OKButton(button); });
    connect(ui->webSiteButton, &QAbstractButton::clicked, this,
            [this, button = ui->webSiteButton] { goToWebSite(button); });
}

AboutWindowController::~AboutWindowController() = default;

QString AboutWindowController::webSiteAddress()
{
    return QSettings().value("About/webSite", defaultWebSite).toString();
}

void AboutWindowController::setType(int type)
{
    QWidget* picked = type == aboutViewType ? ui->aboutView_m
        : type == newVersionViewType        ? ui->newVersionView_m
                                            : nullptr;
    if (!picked || picked == theActiveView_m)
        return;
    if (theActiveView_m)
        theActiveView_m->hide();
    picked->show();
    theActiveView_m = picked;
    fitWindowToActiveView();
}

void AboutWindowController::fitWindowToActiveView()
{
    QWidget* dialog = window();
    const float viewHeight = platform::frame(theActiveView_m).height;
    const float imageHeight = platform::frame(ui->mainImage_m).height;
    const float height = bottomOffsetOfViews_k + viewHeight + imageHeight;

    platform::Rect frame = platform::windowFrame(dialog);
    frame.y += frame.height - height;
    frame.height = height;
    dialog->setFixedSize(int(std::lround(frame.width)), int(std::lround(height)));
    platform::setWindowFrame(dialog, frame);

    // In the resized content area: the picture at the top, the view 57 points above the bottom,
    // the bar with the version and OK below it.
    const float width = frame.width;
    platform::setFrame(ui->mainImage_m, {0, height - imageHeight, width, imageHeight});
    platform::setFrame(theActiveView_m, {0, bottomOffsetOfViews_k, platform::frame(theActiveView_m).width, viewHeight});
    platform::setFrame(ui->bottomBar, {0, 0, width, bottomOffsetOfViews_k});
    dialog->update();
}

void AboutWindowController::showWindow(QObject* sender)
{
    if (dynamic_cast<NewVersionOffer*>(sender))
        offer_m = sender;
    const QString shortVersion =
        platform::Bundle::mainBundle().infoDictionary().value("CFBundleShortVersionString").toString();
    ui->versionNumber_m->setText(QStringLiteral("%1%2").arg(qtTrId("version"), shortVersion));
#if QV_UPDATE_CHECK
    ui->checkForUpdates_m->setChecked(CheckForUpdates::checksEnabled());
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
    if (NewVersionOffer* offer = this->offer(); offer && theActiveView_m == ui->newVersionView_m)
        offer->setSkipThisVersion(ui->skipVersion_m->checkState() == Qt::Checked);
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
    QTextDocument* shown = info.clone(ui->newVersionTextView_m);
    shown->setDocumentMargin(0);
    // The view deletes a document of its own when it is replaced, not an earlier copy of ours.
    QTextDocument* previous = ui->newVersionTextView_m->document();
    const bool previousIsACopy = previous->parent() == ui->newVersionTextView_m;
    ui->newVersionTextView_m->setDocument(shown);
    if (previousIsACopy)
        delete previous;
    ui->newVersionTextView_m->setReadOnly(true);
    ui->newVersionTextView_m->setTextInteractionFlags(Qt::NoTextInteraction);

    shown->setTextWidth(ui->newVersionTextView_m->width());
    const float textHeight = std::ceil(float(shown->documentLayout()->documentSize().height()));
    setViewHeight(ui->newVersionView_m, textHeight + topBottomMarginOfNewVersionView);
    platform::Rect textFrame = platform::frame(ui->newVersionTextView_m);
    textFrame.y = bottomMarginOfNewVersionView;
    textFrame.height = textHeight;
    platform::setFrame(ui->newVersionTextView_m, textFrame);

    // A new announcement in the view already shown changes its height: the window follows.
    if (theActiveView_m == ui->newVersionView_m)
        fitWindowToActiveView();
}

void AboutWindowController::downloadNewVersion(QObject*)
{
    if (NewVersionOffer* offer = this->offer())
        platform::Workspace::sharedWorkspace().openURL(QUrl(offer->downloadPath()),
                                                       platform::Workspace::UrlOrigin::Outside, window());
}
#endif
