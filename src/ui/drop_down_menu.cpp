// Dropping a menu below its button.
#include "ui/drop_down_menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace brendok {

DropDownMenu::DropDownMenu(QAbstractButton* button, QMenu* menu)
    : QObject(button), m_button(button), m_menu(menu) {
    connect(button, &QAbstractButton::clicked, this, &DropDownMenu::drop);
    menu->installEventFilter(this);
    updateButton();
}

void DropDownMenu::drop() {
    // popup() rather than the button's own menu, which would run a nested event loop.
    m_menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
}

void DropDownMenu::updateButton() {
    const QList<QAction*> actions = m_menu->actions();
    m_button->setEnabled(std::any_of(actions.begin(), actions.end(), [](const QAction* a) {
        return a->isVisible() && !a->isSeparator();
    }));
}

bool DropDownMenu::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
    case QEvent::ActionRemoved:
        if (watched == m_menu)
            updateButton();
        break;
    case QEvent::MouseButtonPress:
        if (watched == m_menu) {
            const auto* press = static_cast<QMouseEvent*>(event);
            if (!m_menu->rect().contains(press->position().toPoint()) &&
                press->button() == Qt::LeftButton) {
                passOnPress(press);
                return true;
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_pressed && watched->isWindowType())
            passOnRelease(static_cast<QMouseEvent*>(event));
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void DropDownMenu::passOnPress(const QMouseEvent* press) {
    const QPoint global = press->globalPosition().toPoint();
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QWidget* target = QApplication::widgetAt(global);
    // A press on the menu's own button only closes the menu, as a second press should.
    if (target == nullptr || target == m_button || target->window() != m_button->window() ||
        !target->isEnabled())
        return;
    QMouseEvent replay(QEvent::MouseButtonPress, target->mapFromGlobal(global), global,
                       press->button(), press->buttons(), press->modifiers());
    QCoreApplication::sendEvent(target, &replay);
    // Qt sends the release to nobody, the press having started inside the menu: it is caught
    // where it enters, at the window.
    m_pressed = target;
    qApp->installEventFilter(this);
}

void DropDownMenu::passOnRelease(const QMouseEvent* release) {
    qApp->removeEventFilter(this);
    QWidget* target = m_pressed;
    m_pressed = nullptr;
    const QPoint global = release->globalPosition().toPoint();
    QMouseEvent replay(QEvent::MouseButtonRelease, target->mapFromGlobal(global), global,
                       release->button(), release->buttons(), release->modifiers());
    QCoreApplication::sendEvent(target, &replay);
}

} // namespace brendok
