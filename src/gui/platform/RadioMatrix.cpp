// The radio matrix: its cells, the selected one and the tag it carries.
#include "gui/platform/RadioMatrix.h"

#include <QRadioButton>

namespace platform {

QList<QRadioButton*> RadioMatrix::cells() const
{
    return findChildren<QRadioButton*>();
}

int RadioMatrix::selectedTag() const
{
    for (QRadioButton* cell : cells())
        if (cell->isChecked())
            return cell->property("tag").toInt();
    return -1;
}

void RadioMatrix::selectCellWithTag(int tag)
{
    for (QRadioButton* cell : cells())
        if (cell->property("tag").toInt() == tag)
            cell->setChecked(true);
}

} // namespace platform
