#include "ui/updater/update_popup.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace brendok::updater {

UpdatePopup::UpdatePopup(int closerDelayMs, int growStepMs)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus),
      m_statusLine(new QLabel(this)), m_progressBar(new QProgressBar(this)) {
    setObjectName("ViewUp");
    // It tells, it never asks: what the clerk is typing keeps the keyboard.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Actualizare"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    m_statusLine->setObjectName("Descr");
    m_statusLine->setGeometry(12, 10, kWidth - 24, 20);
    m_progressBar->setObjectName("Bar");
    m_progressBar->setGeometry(12, 40, kWidth - 24, 18);
    m_progressBar->setTextVisible(false);
    setFixedWidth(kWidth);
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(closerDelayMs);
    m_grower.setInterval(growStepMs);
    connect(&m_grower, &QTimer::timeout, this, &UpdatePopup::grow);
}

void UpdatePopup::showGrowing() {
    if (isVisible())
        return;
    setFixedHeight(1);
    placeAtBottomRight();
    show();
    // Only a shown window knows its frame; the place is taken again with it.
    placeAtBottomRight();
    m_grower.start();
}

// Its outer right edge one pixel inside the free area's (what the desktop's panels leave), and
// its full height standing on the bottom of that area: all of it on the screen, whatever the
// screen's place among others and wherever the panels are.
void UpdatePopup::placeAtBottomRight() {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    const int outerWidth = width() + frame.width();
    const int outerHeight = kFullHeight + frame.height();
    move(free.right() - outerWidth, free.bottom() - outerHeight);
}

void UpdatePopup::grow() {
    if (height() >= kFullHeight) {
        m_grower.stop();
        return;
    }
    setFixedHeight(height() + 1);
}

} // namespace brendok::updater
