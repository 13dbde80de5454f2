// A matrix of radio cells: the QRadioButton children of this widget, each carrying an integer
// dynamic property "tag" (set in the interface file). The cells are mutually exclusive.
#pragma once

#include <QList>
#include <QWidget>

class QRadioButton;

namespace platform {

class RadioMatrix : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    QList<QRadioButton*> cells() const;
    // The tag of the selected cell, or -1 when none is.
    int selectedTag() const;
    void selectCellWithTag(int tag);
};

} // namespace platform
