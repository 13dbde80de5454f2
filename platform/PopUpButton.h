// A pop-up button: a combo box answering the calls its callers make of a pop-up menu button.
#pragma once

#include <QComboBox>

namespace platform {

class PopUpButton : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    int numberOfItems() const { return count(); }
    int indexOfSelectedItem() const { return currentIndex(); }
    QString titleOfSelectedItem() const { return currentText(); }
    void addItemWithTitle(const QString& title) { addItem(title); }
    void removeAllItems() { clear(); }
    void selectItemWithTitle(const QString& title) { setCurrentIndex(findText(title, Qt::MatchExactly)); }
};

} // namespace platform
