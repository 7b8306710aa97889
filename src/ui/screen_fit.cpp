/*
 * Sizes and places windows against the free area of their screen. FitOnShow attaches a filter that
 * acts on the window's Show events: the first one applies the preferred size through
 * PlaceOnScreen, later ones only bring back a window that sticks out. PlaceOnScreen is plain
 * arithmetic and touches no widget, while CentreOver moves a window once, on the spot, by its own
 * calculation.
 */
#include "ui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace brendok {

namespace {

// Room kept for the title bar and borders the window manager adds around a window.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 40;

// Falls back to the primary screen, then to an empty rectangle, which fit() takes as a reason to
// leave the window alone.
QRect AvailableArea(const QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

// One filter serves one window and is its child, so it is destroyed with it, and m_first tells
// that window's first showing from the later ones.
class FitFilter : public QObject {
public:
    FitFilter(QWidget* window, QSize preferred, WhenTooLarge tooLarge)
        : QObject(window), m_preferred(preferred), m_tooLarge(tooLarge) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent())
            fit(static_cast<QWidget*>(watched));
        // The event is only observed; returning true would keep it from the window.
        return false;
    }

private:
    void fit(QWidget* window) {
        const QRect available = AvailableArea(window);
        if (available.isEmpty())
            return;
        if (m_first) {
            m_first = false;
            const QSize wanted = m_preferred.isEmpty() ? window->sizeHint() : m_preferred;
            const ScreenPlacement place = PlaceOnScreen(wanted, available, m_tooLarge);
            // The normal geometry is set before the maximised state, so the window has a sensible
            // size to return to when the user restores it.
            window->setGeometry(place.geometry);
            if (place.maximised)
                window->setWindowState(window->windowState() | Qt::WindowMaximized);
            return;
        }
        if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
            return;
        // Shown again: where the user left it, but never partly off the screen.
        const QRect inside =
            PlaceOnScreen(window->size(), available, WhenTooLarge::Shrink).geometry;
        // `inside` is a centred place, so a window that sticks out is centred again, not nudged to
        // the nearest edge.
        if (!available.contains(window->geometry()))
            window->setGeometry(inside);
    }

    QSize m_preferred;
    WhenTooLarge m_tooLarge;
    bool m_first = true;
};

} // namespace

ScreenPlacement PlaceOnScreen(QSize preferred, const QRect& available, WhenTooLarge tooLarge) {
    // A free area of 1024×768 at the origin leaves room for 1008×728. A preferred 1200×700 is then
    // too wide: Shrink gives 1008×700 with its corner at (8, 34), Maximise gives a maximised
    // window whose normal size is 1008×728.
    const QSize room(available.width() - kFrameWidth, available.height() - kFrameHeight);
    ScreenPlacement place;
    const bool fits = preferred.width() <= room.width() && preferred.height() <= room.height();
    place.maximised = !fits && tooLarge == WhenTooLarge::Maximise;
    const QSize size = place.maximised ? room : preferred.boundedTo(room);
    place.geometry = QRect(QPoint(0, 0), size);
    place.geometry.moveCenter(available.center());
    place.geometry.moveTop(std::max(available.top(), place.geometry.top()));
    return place;
}

void FitOnShow(QWidget* window, QSize preferred, WhenTooLarge tooLarge) {
    window->installEventFilter(new FitFilter(window, preferred, tooLarge));
}

void CentreOver(QWidget* window, const QWidget* owner) {
    // Settles the final size first, since the centring below is computed from it.
    window->adjustSize();
    QScreen* screen = owner ? owner->screen() : window->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect over = owner ? owner->frameGeometry() : available;
    if (!over.isValid())
        return;
    QRect mine(QPoint(0, 0), window->size());
    mine.moveCenter(over.center());
    // Over a window at the screen's edge (a short main window at the top) it stays on screen.
    if (available.isValid()) {
        // std::clamp needs its upper bound to be no less than the lower one, hence the std::max: a
        // window wider than the screen lines up with the left edge.
        mine.moveLeft(std::clamp(mine.left(), available.left(),
                                 std::max(available.left(), available.right() - mine.width())));
        mine.moveTop(std::clamp(mine.top(), available.top(),
                                std::max(available.top(), available.bottom() - mine.height())));
    }
    window->move(mine.topLeft());
}

} // namespace brendok
