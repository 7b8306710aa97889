// Windows open whole on the screens offices have (1024×768 and up): a window larger than the
// screen's free area opens maximised, a smaller one at its own size, centred.
#pragma once

#include <QRect>
#include <QSize>

class QWidget;

namespace brendok {

// What a window does when its preferred size does not fit the screen's free area.
enum class WhenTooLarge {
    Maximise, // a working screen: it takes the whole screen
    Shrink,   // a list or a dialog: it takes what fits of its preferred size
};

// The first time `window` is shown it takes `preferred` (an empty one stands for the window's
// own size hint), centred, or, when that does not fit, what `tooLarge` says; later showings
// keep what the user made of it, pulled back inside the screen.
void FitOnShow(QWidget* window, QSize preferred = {}, WhenTooLarge tooLarge = WhenTooLarge::Shrink);

// Centres a small window (a pop-up) over `owner`, or over its screen when there is none.
void CentreOver(QWidget* window, const QWidget* owner);

// Size and place for a window that wants `preferred` on a screen whose free area is
// `available`: whether it is to be maximised, and its normal geometry either way.
struct ScreenPlacement {
    bool maximised = false;
    QRect geometry;
};
ScreenPlacement PlaceOnScreen(QSize preferred, const QRect& available, WhenTooLarge tooLarge);

} // namespace brendok
