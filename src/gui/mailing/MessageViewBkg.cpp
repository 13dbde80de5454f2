// Drawing of the box around the subject field.
#include "gui/mailing/MessageViewBkg.h"

#include <QPainter>

namespace {
constexpr qreal boxMargin = 2.5;
constexpr qreal frameWidth = 0.5;
} // namespace

MessageViewBkg::MessageViewBkg(QWidget* parent) : QWidget(parent)
{}

void MessageViewBkg::setSubjectFiled(QWidget* field)
{
    subjectFiled_m = field;
    update();
}

void MessageViewBkg::paintEvent(QPaintEvent*)
{
    if (!subjectFiled_m)
        return;
    // The field's frame is in this view's coordinates, since the field is a direct child; the
    // box grows it equally on every side, so the flipped y axis does not matter.
    const QRectF box = QRectF(subjectFiled_m->geometry()).adjusted(-boxMargin, -boxMargin, boxMargin, boxMargin);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The field's own background inside a frame of the palette's mid tone, light or dark alike.
    painter.fillRect(box, palette().base());
    painter.setPen(QPen(palette().mid().color(), frameWidth));
    painter.drawRect(box);
}
