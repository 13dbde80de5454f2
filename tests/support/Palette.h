// A dark palette, as a dark desktop theme gives: light text on dark bases and windows.
#pragma once

#include <QColor>
#include <QPalette>

inline QPalette darkPalette()
{
    QPalette dark(QColor(53, 53, 53)); // button and window colour; Qt derives the shades from it
    dark.setColor(QPalette::Window, QColor(45, 45, 45));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::AlternateBase, QColor(40, 40, 40));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    return dark;
}
