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
    setFixedHeight(1);
    placeAtBottomRight();
    show();
    // Only a shown window knows its frame; the place is taken again with it.
    placeAtBottomRight();
    m_grower.start();
}

// Its outer right edge one pixel from the screen's, and its full height standing on the
// desktop's panels (what they keep below the work area stands for the taskbar).
void TViewUp::placeAtBottomRight() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    const int taskbar = whole.bottom() - screen->availableGeometry().bottom();
    const QSize frame = frameGeometry().size() - size();
    const int outerWidth = width() + frame.width();
    const int outerHeight = kFullHeight + frame.height();
    move(whole.width() - outerWidth - 1, whole.height() - taskbar - outerHeight - 1);
}

void TViewUp::grow() {
    if (height() >= kFullHeight) {
        m_grower.stop();
        return;
    }
    setFixedHeight(height() + 1);
}

} // namespace brendok::updater
