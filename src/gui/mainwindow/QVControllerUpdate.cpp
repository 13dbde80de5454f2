// The main controller's share of the update check: the start-up question whether to check at all,
// whether the offered version is worth announcing, the announcement's formatted text, the user's
// choice to skip a version, and the announcement opening by itself at the first idle second.
#include "gui/mainwindow/QVController.h"

#include "core/update/CheckForUpdates.h"
#include "gui/about/AboutWindowController.h"
#include "gui/platform/Alert.h"

#include <QAction>
#include <QSettings>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <charconv>
#include <cmath>

namespace {

const QString skipVersionKey = QStringLiteral("skipVersion");

// Versions count as equal when they agree to three decimals, reckoned in 32-bit floats.
float roundedVersion(float version)
{
    return std::round(1000.0f * version);
}

float skippedVersion()
{
    return QSettings().value(skipVersionKey, 0.0f).toFloat();
}

// The shortest decimal text that reads back as the same float: 1.1 is stored as "1.1".
QString versionText(float version)
{
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, version).ptr;
    return QString::fromLatin1(digits, end - digits);
}

QFont helvetica(int pixels)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(pixels);
    return font;
}

QTextCharFormat textAttributes(int pixels, const QColor& colour)
{
    QTextCharFormat format;
    format.setFont(helvetica(pixels));
    format.setForeground(colour);
    return format;
}

} // namespace

void QVController::askToCheckForUpdates(std::function<void()> then)
{
    platform::Alert alert;
    alert.setMessageText(qtTrId("updateQuestion"));
    alert.setInformativeText(
        qtTrId("updateQuestionInformative").arg(QUrl(CheckForUpdates::updateInformationURL()).host()));
    // Not looking is the default, and what Escape chooses.
    alert.addButtonWithTitle(qtTrId("updateQuestionNo"));
    alert.addButtonWithTitle(qtTrId("updateQuestionYes"));
    alert.setAlertStyle(platform::Alert::Style::Informational);
    alert.beginSheetModalForWindow(window(), [this, then = std::move(then)](int returnCode) {
        const bool allowed = returnCode == 0;
        CheckForUpdates::setChecksEnabled(allowed);
        if (allowed)
            checkForUpDates_m->versionCheck();
        then();
    });
}

float QVController::runningVersionNumber() const
{
    return 1.0f;
}

bool QVController::shouldShowNewVersion() const
{
    if (!checkForUpDates_m || !checkForUpDates_m->hasNewVersionInfo())
        return false;
    const float offered = roundedVersion(checkForUpDates_m->versionNumber());
    return offered > roundedVersion(runningVersionNumber()) && roundedVersion(skippedVersion()) < offered;
}

std::unique_ptr<QTextDocument> QVController::setupVersionInfo() const
{
    if (!checkForUpDates_m || !checkForUpDates_m->hasNewVersionInfo() ||
        skippedVersion() >= checkForUpDates_m->versionNumber())
        return nullptr;

    const QTextCharFormat title = textAttributes(11, QColor::fromRgbF(0.6f, 0.02f, 0.0f, 1.0f));
    const QTextCharFormat heading = textAttributes(10, QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3));
    const QTextCharFormat item = textAttributes(10, QColor::fromRgbF(0.5f, 0.5f, 0.5f));
    QTextBlockFormat p1;
    p1.setLineHeight(13, QTextBlockFormat::FixedHeight);
    p1.setBottomMargin(5);
    // The items hang after their number: the first line starts at the margin, the tab and the
    // following lines at 18 points.
    QTextBlockFormat p2 = p1;
    p2.setLineHeight(11, QTextBlockFormat::FixedHeight);
    p2.setTabPositions({QTextOption::Tab(18, QTextOption::LeftTab)});
    p2.setLeftMargin(18);
    p2.setTextIndent(-18);
    p2.setBottomMargin(0);
    QTextBlockFormat fixesHeading = p1;
    fixesHeading.setTopMargin(5);

    auto document = std::make_unique<QTextDocument>();
    QTextCursor cursor(document.get());
    bool first = true;
    // Each piece ends its paragraph; the numbered lists hold one paragraph per item.
    auto add = [&](const QString& text, const QTextCharFormat& characters, const QTextBlockFormat& paragraph) {
        for (const QString& line : text.split(QLatin1Char('\r'))) {
            if (first) {
                cursor.setBlockFormat(paragraph);
                cursor.setBlockCharFormat(characters);
            } else {
                cursor.insertBlock(paragraph, characters);
            }
            first = false;
            cursor.insertText(line, characters);
        }
    };

    const QString titleText = checkForUpDates_m->titleOfMessage();
    add(titleText.isEmpty() ? qtTrId("newVersionTitle").arg(versionText(checkForUpDates_m->versionNumber()))
                            : titleText,
        title, p1);
    if (const QString features = checkForUpDates_m->newFeatures(); !features.isEmpty()) {
        add(qtTrId("newFeatures"), heading, p1);
        add(features, item, p2);
    }
    if (const QString fixes = checkForUpDates_m->bugFixes(); !fixes.isEmpty()) {
        add(qtTrId("bugFixes"), heading, fixesHeading);
        add(fixes, item, p2);
    }
    return document;
}

bool QVController::loadNewVersionView()
{
    const std::unique_ptr<QTextDocument> info = setupVersionInfo();
    if (!info || info->isEmpty())
        return false;
    AboutWindowController* about = aboutWindowController();
    about->setNewVersionInfo(*info);
    about->setType(AboutWindowController::newVersionViewType);
    return true;
}

void QVController::showNewVersionInfo()
{
    if (loadNewVersionView())
        aboutWindowController()->showWindow(this);
}

void QVController::setSkipThisVersion(bool skip)
{
    QSettings settings;
    if (skip) {
        settings.setValue(skipVersionKey, versionText(checkForUpDates_m->versionNumber()));
        if (aboutMenu_m)
            aboutMenu_m->setText(qtTrId("about"));
    } else {
        settings.setValue(skipVersionKey, versionText(0.0f));
    }
}

QString QVController::downloadPath() const
{
    return checkForUpDates_m ? checkForUpDates_m->downloadPathString() : QString();
}

void QVController::infoLoaded(bool loaded)
{
    if (loaded && shouldShowNewVersion() && aboutMenu_m)
        aboutMenu_m->setText(qtTrId("aboutNewVersion"));
}

void QVController::timerBeginsIdling(platform::IdleTimer* timer)
{
    if (shouldShowNewVersion() && loadNewVersionView())
        fadeInAboutWindow();
    // The announcement opens by itself at most once per run.
    timer->stop();
    timer->deleteLater();
}
