// Keyboard habits of the program's windows: Enter in an input field goes to the next control,
// Esc closes the window as Cancel. A field can make Enter press a button instead.
#pragma once

#include <QObject>

class QAbstractButton;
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

} // namespace brendok
