// The updater's main window, never shown: it owns the notification-area icon with its one-item
// menu ("Inchide.") and the start timer.
#pragma once

#include <QTimer>
#include <QWidget>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace brendok::updater {

class UpdaterTray : public QWidget {
    Q_OBJECT
public:
    explicit UpdaterTray(int startDelayMs = 4000);

    QTimer& Timer1() { return m_timer1; }
    QAction* Opreste1() const { return m_stopAction; }

    void setTip(const QString& tip);
    QString tip() const;

private:
    QTimer m_timer1;
    QMenu* m_menu;
    QAction* m_stopAction;
    QSystemTrayIcon* m_icon;
};

} // namespace brendok::updater
