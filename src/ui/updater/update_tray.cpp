/*
 * Puts the updater's icon and its menu in the notification area and starts the countdown to the
 * first step on construction, so UpdaterRun must connect to the timer before the delay runs out.
 */
#include "ui/updater/update_tray.h"

#include "ui/program_icon.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace brendok::updater {

// m_menu must stay declared before m_stopAction, which it creates: members are initialised in
// declaration order.
UpdaterTray::UpdaterTray(int startDelayMs)
    : m_menu(new QMenu(this)), m_stopAction(m_menu->addAction(QStringLiteral("Inchide."))),
      m_icon(new QSystemTrayIcon(ProgramIcon(), this)) {
    setObjectName("Form1");
    m_stopAction->setObjectName("Opreste1");
    m_icon->setContextMenu(m_menu);
    m_icon->setToolTip(QStringLiteral("Actualizare"));
    // Where the desktop has no notification area the updater works all the same, unseen.
    m_icon->show();
    m_startDelay.setSingleShot(true);
    m_startDelay.setInterval(startDelayMs);
    m_startDelay.start();
}

void UpdaterTray::setTip(const QString& tip) {
    m_icon->setToolTip(tip);
}

QString UpdaterTray::tip() const {
    return m_icon->toolTip();
}

} // namespace brendok::updater
