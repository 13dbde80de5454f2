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
    // An item that stands for a value other than its title, such as an address shown with a name.
    void addItemWithTitle(const QString& title, const QString& representedObject) { addItem(title, representedObject); }
    QString representedObjectOfSelectedItem() const { return currentData().toString(); }
    int indexOfItemWithRepresentedObject(const QString& object) const { return findData(object); }
    void removeAllItems() { clear(); }
    void selectItemWithTitle(const QString& title) { setCurrentIndex(findText(title, Qt::MatchExactly)); }
};

} // namespace platform
