// A segmented control: a row of joined buttons, one per segment. It tracks momentarily: a click
// selects its segment and emits clicked(), like a button whose action reads selectedSegment().
#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;

namespace platform {

class SegmentedControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList segmentLabels READ segmentLabels WRITE setSegmentLabels)
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    QStringList segmentLabels() const;
    void setSegmentLabels(const QStringList& labels);

    // The segment last clicked; -1 before any.
    int selectedSegment() const { return selected_; }

signals:
    void clicked();

private:
    QHBoxLayout* layout_;
    QButtonGroup* buttons_;
    int selected_ = -1;
};

} // namespace platform
