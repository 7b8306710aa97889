// Enter and Esc in the program's windows.
#include "ui/key_navigation.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace brendok {
namespace {

// Single-line input controls. Text edits keep Enter for new lines, buttons for clicking, and
// cell editors inside a grid for committing the cell.
bool IsInputField(QWidget* w) {
    if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
        !qobject_cast<QAbstractSpinBox*>(w))
        return false;
    for (QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (qobject_cast<QAbstractItemView*>(p))
            return false;
    }
    return true;
}

bool IsTickBox(QWidget* w) {
    return qobject_cast<QCheckBox*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr;
}

// The button a field names in its "enterPresses" property, looking through the inner line
// edit of a spin box or combo box to the control that holds it.
QAbstractButton* EnterButton(QWidget* w) {
    for (; w && !w->isWindow(); w = w->parentWidget()) {
        const QVariant v = w->property(KeyNavigation::kEnterPresses);
        if (v.isValid())
            return qobject_cast<QAbstractButton*>(v.value<QObject*>());
        if (!IsInputField(w->parentWidget()))
            break;
    }
    return nullptr;
}

bool IsPlainEnter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

// Check boxes and radio buttons keep Enter for moving on; a button with autoDefault off would
// otherwise ignore it.
bool IsPushButton(QWidget* w) {
    return qobject_cast<QPushButton*>(w) != nullptr || qobject_cast<QToolButton*>(w) != nullptr;
}

// Enter on a list's current row clicks the list's "chosen" button.
class EnterChooses : public QObject {
public:
    EnterChooses(QAbstractItemView* list, QAbstractButton* choose)
        : QObject(list), m_list(list), m_choose(choose) {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !IsPlainEnter(static_cast<QKeyEvent*>(event)))
            return false;
        if (!m_list->currentIndex().isValid() || !m_choose || !m_choose->isVisible() ||
            !m_choose->isEnabled())
            return false;
        m_choose->click();
        return true;
    }

private:
    QAbstractItemView* m_list;
    QPointer<QAbstractButton> m_choose;
};

} // namespace

KeyNavigation::KeyNavigation(QWidget* window) : QObject(window), m_window(window) {
    setObjectName("KeyNavigation");
    // Application-wide, so presses reach us before the focused control or the dialog's
    // default button see them, whatever control is added to the window later.
    qApp->installEventFilter(this);
}

bool KeyNavigation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w->window() != m_window || !w->isEnabled())
        return false;

    if (key->key() == Qt::Key_Escape) {
        // Only once the control itself has passed on Esc (it reaches the window), or from a
        // field that would swallow it.
        if (w != m_window && !IsInputField(w))
            return false;
        if (auto* dialog = qobject_cast<QDialog*>(m_window))
            dialog->reject();
        else
            m_window->close();
        return true;
    }
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (IsPushButton(w)) {
        static_cast<QAbstractButton*>(w)->click();
        return true;
    }
    // A tick box is walked past like a field: Enter never ticks it by surprise.
    if (!IsInputField(w) && !IsTickBox(w))
        return false;
    if (QAbstractButton* button = EnterButton(w)) {
        button->click();
        return true;
    }
    // A Tab press is what moves the focus; it honours the window's own focusNextPrevChild.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(m_window, &tab);
    return true;
}

KeyNavigation* InstallEnterEscNavigation(QWidget* window) {
    return new KeyNavigation(window);
}

void SetEnterPresses(QWidget* field, QAbstractButton* button) {
    field->setProperty(KeyNavigation::kEnterPresses, QVariant::fromValue<QObject*>(button));
}

void ChooseOnEnter(QAbstractItemView* list, QAbstractButton* choose) {
    new EnterChooses(list, choose);
}

} // namespace brendok
