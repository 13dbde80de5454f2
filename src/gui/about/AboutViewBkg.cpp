// Painting the About window's view backgrounds: white, a black line along the bottom.
#include "gui/about/AboutViewBkg.h"

#include <QPainter>

AboutViewBkg::AboutViewBkg(QWidget* parent) : QWidget(parent)
{}

void AboutViewBkg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The bottom row of pixels: the line from (0, 0) to (width, 0) with y growing upward.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
