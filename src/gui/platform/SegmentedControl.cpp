// The segmented control: its segments, momentary tracking and the clicked signal.
#include "gui/platform/SegmentedControl.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace platform {

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this)), buttons_(new QButtonGroup(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    // The id is the segment's index, as setSegmentLabels() gave it. It is stored before clicked()
    // goes out, so a handler that reads selectedSegment() gets the new segment.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        selected_ = id;
        emit clicked();
    });
}

QStringList SegmentedControl::segmentLabels() const
{
    QStringList labels;
    for (QAbstractButton* button : buttons_->buttons())
        labels.append(button->text());
    return labels;
}

void SegmentedControl::setSegmentLabels(const QStringList& labels)
{
    // buttons() returns a list of its own, so removing buttons from the group does not upset the
    // loop. Deleting a button also takes it out of the layout.
    for (QAbstractButton* button : buttons_->buttons()) {
        buttons_->removeButton(button);
        delete button;
    }
    for (int i = 0; i < labels.size(); ++i) {
        auto* button = new QToolButton(this);
        button->setText(labels[i]);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Explicit ids make three labels 0, 1 and 2; the group's automatic ids would be negative.
        buttons_->addButton(button, i);
        layout_->addWidget(button);
    }
}

} // namespace platform
