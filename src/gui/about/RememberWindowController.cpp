// The start-up reminder sheet: when it is due, its muted check box, closing and the help button.
#include "gui/about/RememberWindowController.h"

#include "gui/about/HelpBook.h"
#include "gui/platform/Help.h"
#include "gui/platform/Sheet.h"
#include "ui_RememberWindow.h"

#include <QCheckBox>
#include <QDialog>
#include <QLayout>
#include <QSettings>

#include <algorithm>

QDialog* RememberWindowController::sheet() const
{
    return static_cast<QDialog*>(window());
}

RememberWindowController::RememberWindowController(QWidget* mainWindow)
    : platform::WindowController(new QDialog(mainWindow)), ui(std::make_unique<Ui::RememberWindow>())
{
    auto* sheet = static_cast<QDialog*>(window());
    setParent(sheet);
    ui->setupUi(sheet);
    connect(ui->closeButton, &QAbstractButton::clicked, this,
            [this, button = ui->closeButton] { closeRemember(button); });
    connect(ui->helpButton, &QAbstractButton::clicked, this, [this, button = ui->helpButton] { openHelp(button); });
    // Escape and the window's close button close the sheet as its Close button does; closing it
    // ends the sheet with 1, which is not taken for one of these.
    connect(sheet, &QDialog::rejected, this, [this, sheet] { closeRemember(sheet); });
}

RememberWindowController::~RememberWindowController() = default;

bool RememberWindowController::perpareToShowWindow(QWidget* window)
{
    if (QSettings().value(dontShowRemeber_k, false).toBool())
        return false;
    auto* controller = platform::WindowController::windowController<RememberWindowController>(window);
    if (!controller || controller->hasShownWindow())
        return false;
    controller->perpareToShowWindow();
    return true;
}

void RememberWindowController::perpareToShowWindow()
{
    // Laid out to its texts in the font in use: about 64 characters wide, or wider where the
    // bottom row needs it, and as high as the wrapped texts then are.
    QWidget* sheet = window();
    QLayout* layout = sheet->layout();
    layout->activate();
    constexpr int charactersPerLine = 64;
    const int width =
        std::max(layout->minimumSize().width(), sheet->fontMetrics().averageCharWidth() * charactersPerLine);
    const int height = std::max(layout->minimumSize().height(), layout->totalHeightForWidth(width));
    sheet->setMinimumSize(layout->minimumSize().width(), height);
    sheet->resize(width, height);

    // The check box's title is muted, as a secondary choice: its colour lies between the text
    // and the window colours, near enough to the text to stay readable on light and dark palettes.
    const QWidget* background = ui->dontShowAgain_m->parentWidget();
    const QColor text = background->palette().color(QPalette::WindowText);
    const QColor window = background->palette().color(QPalette::Window);
    constexpr float textShare = 0.7f;
    const auto mix = [&](float a, float b) { return textShare * a + (1 - textShare) * b; };
    QPalette muted = ui->dontShowAgain_m->palette();
    muted.setColor(QPalette::WindowText,
                   QColor::fromRgbF(mix(text.redF(), window.redF()), mix(text.greenF(), window.greenF()),
                                    mix(text.blueF(), window.blueF())));
    ui->dontShowAgain_m->setPalette(muted);
}

void RememberWindowController::awakeFromNib()
{
    hasShownWarning_m = false;
}

void RememberWindowController::closeRemember(QObject*)
{
    hasShownWarning_m = true;
    // An unticked box clears an earlier choice.
    QSettings().setValue(dontShowRemeber_k, ui->dontShowAgain_m->isChecked());
    auto* sheet = static_cast<QDialog*>(window());
    platform::endSheet(sheet, 1);
    sheet->close();
}

void RememberWindowController::openHelp(QObject*)
{
    platform::Help::sharedHelp().gotoPage(helpBookTitle_k, QString(), QString());
}
