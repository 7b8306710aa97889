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

    QTimer& startDelayTimer() { return m_startDelay; }
    QAction* stopAction() const { return m_stopAction; }

    void setTip(const QString& tip);
    QString tip() const;

private:
    QTimer m_startDelay;
    QMenu* m_menu;
    QAction* m_stopAction;
    QSystemTrayIcon* m_icon;
};

} // namespace brendok::updater
