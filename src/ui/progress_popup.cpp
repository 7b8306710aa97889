// The progress pop-up.
#include "ui/progress_popup.h"

#include "ui/screen_fit.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace brendok {

ProgressPopup::ProgressPopup()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_descr(new QLabel(this)), m_bar(new QProgressBar(this)) {
    setObjectName("Contor");
    m_descr->setObjectName("Descr");
    m_descr->setWordWrap(true);
    m_bar->setObjectName("Bar");
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addWidget(m_descr);
    layout->addWidget(m_bar);
    setFixedWidth(320);
}

void ProgressPopup::setDescription(const QString& text) {
    m_descr->setText(text);
}

void ProgressPopup::SetTotal(int n) {
    // The scale is n / 100 as a fraction (2.5 for 250 steps); below 1 it is 1.
    if (n >= 100) {
        m_total = n;
        m_bar->setMaximum(100);
    } else {
        // 100 makes the place worked out in StepProgress equal to the step count, so each step
        // moves the bar by one. With n = 0 the range is empty and QProgressBar shows its busy
        // state.
        m_total = 100;
        m_bar->setMaximum(n);
    }
}

void ProgressPopup::BeginProgress() {
    m_bar->setValue(0);
    m_count = 0;
    // A further pass while the pop-up is up only restarts the bar; the window disabled first stays
    // the owner, so EndProgress can give it back.
    if (isVisible())
        return;
    m_owner = QApplication::activeWindow();
    if (m_owner == this)
        m_owner = nullptr;
    if (m_owner) {
        // StepProgress lets events through, so the window must not take clicks or keys in the
        // middle of the operation.
        m_owner->setEnabled(false);
        m_owner->setCursor(Qt::WaitCursor);
    }
    CentreOver(this, m_owner);
    show();
}

void ProgressPopup::StepProgress() {
    ++m_count;
    // c / s rounded half up, with s = total / 100, in integers: large totals move the bar
    // once per place, not once per step.
    const qint64 place = (200 * qint64(m_count) + m_total) / (2 * qint64(m_total));
    // For 250 steps, step 1 gives 450 / 500 = 0 and the bar rests; step 2 gives 650 / 500 = 1 and
    // it moves.
    if (m_total != 100 && m_bar->value() >= place)
        return;
    m_bar->setValue(std::min(m_bar->value() + 1, m_bar->maximum()));
    // Lets the bar repaint while the operation holds the thread; skipped for steps that do not
    // move it.
    QCoreApplication::processEvents();
}

void ProgressPopup::EndProgress() {
    // Makes a second call, or one without a begin, do nothing.
    if (!isVisible())
        return;
    hide();
    // Null when no window was active or when it was destroyed meanwhile.
    if (m_owner) {
        m_owner->setEnabled(true);
        m_owner->unsetCursor();
        if (m_owner->isVisible())
            m_owner->activateWindow();
    }
    m_owner = nullptr;
}

int ProgressPopup::position() const {
    return m_bar->value();
}

int ProgressPopup::maximum() const {
    return m_bar->maximum();
}

} // namespace brendok
