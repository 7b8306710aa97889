// Keyboard habits of the program's windows: Enter in an input field goes to the next control,
// Enter on a button presses it, Esc closes the window as Cancel. A field can make Enter press a
// button instead, and a pick list can make Enter choose its current row.
#pragma once

#include <QObject>

class QAbstractButton;
class QAbstractItemView;
class QWidget;

namespace brendok {

class KeyNavigation : public QObject {
    Q_OBJECT
public:
    // Watches the key presses aimed at `window` and its controls; owned by `window`.
    explicit KeyNavigation(QWidget* window);

    // Name of the property (a QObject* holding a button) that makes Enter in a field click
    // that button rather than move on.
    static constexpr const char* kEnterPresses = "enterPresses";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

// Installs the navigation on `window`; the returned filter belongs to it.
KeyNavigation* InstallEnterEscNavigation(QWidget* window);

// Enter in `field` clicks `button`.
void SetEnterPresses(QWidget* field, QAbstractButton* button);

// Enter on the current row of `list` clicks `choose` (the list's "chosen" button), as a double
// click on the row does; nothing while no row is current or `choose` is hidden or disabled.
// Works in any window, with or without the navigation.
void ChooseOnEnter(QAbstractItemView* list, QAbstractButton* choose);

} // namespace brendok
