// Alert sheets: their buttons, the end handler and the failure alert naming a file.
#include "gui/platform/Alert.h"

#include "gui/platform/Sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace platform {
namespace {

// A word longer than this many characters, such as a long file name, is shown elided in the middle:
// the box would widen to it whole, and a very long one takes its layout minutes. The informative
// text, which wraps and is there to be read and copied (an address, a path, a server's answer), is
// cut only where no real path or address reaches.
constexpr qsizetype longestWord = 160;
constexpr qsizetype longestInformativeWord = 4096;

QString elidingLongWords(const QString& text, qsizetype longestWord)
{
    QString shown;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        if (end - start > longestWord) {
            // Cut between characters, never inside a surrogate pair.
            qsizetype head = start + longestWord / 2, tail = end - longestWord / 2;
            head -= text.at(head - 1).isHighSurrogate();
            tail += text.at(tail).isLowSurrogate();
            shown.append(QStringView(text).sliced(start, head - start)).append(u'\u2026');
            shown.append(QStringView(text).sliced(tail, end - tail));
        } else {
            shown += QStringView(text).sliced(start, end - start);
        }
        start = end;
        while (end < text.size() && text.at(end).isSpace())
            ++end;
        shown += QStringView(text).sliced(start, end - start);
        start = end;
    }
    return shown;
}

} // namespace

Alert::Alert() = default;

void Alert::setMessageText(const QString& text)
{
    messageText_ = elidingLongWords(text, longestWord);
}
void Alert::setInformativeText(const QString& text)
{
    informativeText_ = elidingLongWords(text, longestInformativeWord);
}
void Alert::setAlertStyle(Style style)
{
    style_ = style;
}
void Alert::addButtonWithTitle(const QString& title)
{
    buttons_.append(title);
}
void Alert::setEscapeReturnCode(int returnCode)
{
    escapeReturnCode_ = returnCode;
}

QMessageBox* Alert::beginSheetModalForWindow(QWidget* window, EndHandler didEnd)
{
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The message box makes a window-modal box a sheet; on this platform it is a dialog window.
    box->setWindowModality(Qt::WindowModal);
    setDialogWindowFlags(box);
    box->setTextFormat(Qt::PlainText);
    box->setText(messageText_);
    box->setInformativeText(informativeText_);
    // The informative label is a child of the box; make sure it never reads rich text either. Its
    // reason or address can be selected and copied, with the mouse or the keyboard.
    if (auto* informative = box->findChild<QLabel*>("qt_msgbox_informativelabel")) {
        informative->setTextFormat(Qt::PlainText);
        informative->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    switch (style_) {
    case Style::Informational: box->setIcon(QMessageBox::Information); break;
    case Style::Warning: box->setIcon(QMessageBox::Warning); break;
    case Style::Critical: box->setIcon(QMessageBox::Critical); break;
    }

    // Only the default button has the accept role. The others are actions, never the reject role,
    // which would make the alternate button the one that Escape presses.
    const QStringList titles = buttons_.isEmpty() ? QStringList{QString()} : buttons_;
    const int returnCodes[] = {1, 0, -1};
    QHash<QAbstractButton*, int> codes;
    for (int i = 0; i < titles.size() && i < 3; ++i) {
        QPushButton* button = titles[i].isEmpty()
            ? box->addButton(QMessageBox::Ok)
            : box->addButton(titles[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
        codes.insert(button, returnCodes[i]);
        if (i == 0)
            box->setDefaultButton(button);
    }
    QAbstractButton* escape = codes.key(escapeReturnCode_, nullptr);
    box->setEscapeButton(escape ? escape : codes.key(1));

    QObject::connect(box, &QMessageBox::buttonClicked, box, [codes, didEnd, box](QAbstractButton* button) {
        // Take the alert off the screen first, so that the handler may begin another sheet.
        box->hide();
        if (didEnd)
            didEnd(codes.value(button, 0));
    });
    box->open();
    return box;
}

void Alert::showFailure(QWidget* window, const QString& message, const QString& reason, Style style)
{
    QTimer::singleShot(0, window, [window, message, reason, style] {
        Alert alert;
        alert.setAlertStyle(style);
        alert.setMessageText(message);
        alert.setInformativeText(reason);
        alert.addButtonWithTitle();
        alert.beginSheetModalForWindow(window);
    });
}

} // namespace platform
