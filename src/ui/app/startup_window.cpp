// The start-up window.
#include "ui/app/startup_window.h"

#include "store/version.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace brendok {

QString VersionCaption() {
    QString version = QString::fromLatin1(kProgramVersionText);
    // Short versions are padded on the right with zeros: "1.25" becomes "1.2500", while a text of
    // six characters or more is left as it is.
    while (version.size() < 6)
        version += QLatin1Char('0');
    return QStringLiteral("ver. ") + version;
}

StartupWindow::StartupWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Start..."));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Ordanix"), this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(VersionCaption(), this);
    version->setObjectName(QStringLiteral("Versiune"));
    version->setAlignment(Qt::AlignCenter);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Stare"));
    m_status->setAlignment(Qt::AlignCenter);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    layout->addWidget(title);
    layout->addWidget(version);
    layout->addWidget(m_status);
    layout->addWidget(m_bar);
    setMinimumWidth(360);
    adjustSize();
    // The size was fixed by adjustSize just above, and rect() relies on it: centring before that
    // would use the wrong half-width and half-height. With no screen reported, the window stays
    // where the system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void StartupWindow::setStatus(const QString& text) {
    m_status->setText(text);
    // The caller's work holds the event loop, so the new text would not be painted until that work
    // ended if pending events were not handled here.
    QCoreApplication::processEvents();
}

void StartupWindow::setMaximum(int maximum) {
    m_bar->setMaximum(maximum);
}

void StartupWindow::setPosition(int position) {
    m_bar->setValue(position);
}

// Moves one place on from the current value and repaints at once, unlike setPosition. QProgressBar
// ignores values beyond its maximum, so extra steps leave the bar full.
void StartupWindow::step() {
    m_bar->setValue(m_bar->value() + 1);
    QCoreApplication::processEvents();
}

} // namespace brendok
