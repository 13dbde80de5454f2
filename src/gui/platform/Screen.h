// The screen a window is on: its visible frame (the area left by panels and docks), in the
// bottom-up screen coordinates of platform/Geometry.h.
#pragma once

#include "gui/platform/Geometry.h"

#include <optional>

namespace platform {

// The visible frame of the screen that holds the window (the primary screen when it has none).
Rect visibleFrame(const QWidget* window);

// Stands in for a screen of a given size, for tests on a machine whose screen is fixed;
// nullopt returns to the real screens.
void overrideVisibleFrame(std::optional<Rect> frame);

// Changes the window's frame with the platform's animated resize; returns at once.
void animateWindowFrame(QWidget* window, const Rect& frame);

// The window's minimum height: its own, or what its layout needs.
float minimumWindowHeight(const QWidget* window);

} // namespace platform
