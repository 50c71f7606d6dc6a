#pragma once

class QWidget;

namespace ui {

// Centres a window on its screen the first time it is shown (its frame size is
// known only then), keeping it with its frame inside the screen's free area (a
// window as wide as the screen is narrowed by its frame); later showings keep
// where the user put it.
void centreOnFirstShow(QWidget* window);

} // namespace ui
