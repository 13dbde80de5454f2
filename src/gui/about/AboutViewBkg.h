// The background of the About window's views: white, with a black line along the bottom edge.
#pragma once

#include <QWidget>

class AboutViewBkg : public QWidget
{
    Q_OBJECT
public:
    explicit AboutViewBkg(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
