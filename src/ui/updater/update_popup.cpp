#include "ui/updater/update_popup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace brendok::updater {

TViewUp::TViewUp(int closerDelayMs, int growStepMs)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_descr(new QLabel(this)), m_bar(new QProgressBar(this)) {
    setObjectName("ViewUp");
    setWindowTitle(QStringLiteral("Actualizare"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_descr->setObjectName("Descr");
    m_descr->setGeometry(12, 10, kWidth - 24, 20);
    m_bar->setObjectName("Bar");
    m_bar->setGeometry(12, 40, kWidth - 24, 18);
    m_bar->setTextVisible(false);
    setFixedWidth(kWidth);
    m_closer.setSingleShot(true);
    m_closer.setInterval(closerDelayMs);
    m_grower.setInterval(growStepMs);
    connect(&m_grower, &QTimer::timeout, this, &TViewUp::grow);
}

void TViewUp::showGrowing() {
    if (isVisible())
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    // What the desktop keeps for its panels below the work area stands for the taskbar.
    const int taskbar = whole.bottom() - screen->availableGeometry().bottom();
    move(whole.width() - kWidth - 1, whole.height() - taskbar - kFullHeight - 1);
    setFixedHeight(1);
    show();
    m_grower.start();
}

void TViewUp::grow() {
    if (height() >= kFullHeight) {
        m_grower.stop();
        return;
    }
    setFixedHeight(height() + 1);
}

} // namespace brendok::updater
