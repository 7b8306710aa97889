// A button that drops a menu down below itself. The button is disabled while the menu has no
// visible item. A click outside the open menu closes it and also reaches the control under the
// mouse in the button's window, as it would with no menu open: Qt itself lets the menu swallow
// that click on X11, so the next button needed a second click.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QAbstractButton;
class QMenu;
class QMouseEvent;
class QWidget;

namespace brendok {

class DropDownMenu : public QObject {
    Q_OBJECT
public:
    // Clicking `button` drops `menu`; both stay their owners'; this belongs to `button`.
    DropDownMenu(QAbstractButton* button, QMenu* menu);

    // Shows the menu below the button without waiting for it to close.
    void drop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateButton();
    // Closes the menu for a press outside it and presses the control under the mouse.
    void passOnPress(const QMouseEvent* press);
    // The release that ends that press, which Qt delivers to no control.
    void passOnRelease(const QMouseEvent* release);

    QAbstractButton* m_button;
    QMenu* m_menu;
    QPointer<QWidget> m_pressed; // the control a passed-on press went to, until its release
};

} // namespace brendok
