// The main controller's help commands: the manual from the Help menu, the filtering page from
// the filter area's help button, and the support page in the web browser.
#include "gui/mainwindow/QVController.h"

#include "core/platform/Bundle.h"
#include "gui/about/HelpBook.h"
#include "gui/platform/Help.h"
#include "gui/platform/Workspace.h"
#include "ui_MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QSettings>
#include <QUrl>

namespace {
const QString defaultSupportPage = QStringLiteral("https://www.quorvik.net/quorvik/support.html");
}

QString QVController::supportPageAddress()
{
    return QSettings().value(QStringLiteral("Help/supportPage"), defaultSupportPage).toString();
}

void QVController::showHelp(QObject*)
{
    platform::Help::sharedHelp().gotoPage(helpBookTitle_k, QString(), QString());
}

void QVController::openHelpToFilter(QObject*)
{
    // By full path, so that the page opens whether or not the book was registered.
    const QString path = QStringLiteral("%1/%2").arg(platform::Bundle::mainBundle().resourcePath(), filteringPage_k);
    platform::Help::sharedHelp().gotoPage(QString(), path, QString());
}

void QVController::goToSupport(QObject*)
{
    // The address is a setting anyone may edit: only a web page is opened.
    platform::Workspace::sharedWorkspace().openURL(QUrl(supportPageAddress()), platform::Workspace::UrlOrigin::Outside,
                                                   window());
}

void QVController::connectHelpActions()
{
    connect(ui->filterHelpButton_m, &QAbstractButton::clicked, this,
            [this] { openHelpToFilter(ui->filterHelpButton_m); });
    connect(ui->actionHelp, &QAction::triggered, this, [this] { showHelp(ui->actionHelp); });
    connect(ui->actionSupport, &QAction::triggered, this, [this] { goToSupport(ui->actionSupport); });
}
