/*
 * Shows a pop-up while the engine waits for a folder's lock, and passes the engine's notices to
 * the message dialog. FolderWaitsShown sends each wait to onWait, whose false means giving up.
 * Both guards put back the handler they replaced, so nested guards must end in reverse order, and
 * the pop-up must outlive its guard.
 */
#include "ui/folder_wait_popup.h"

#include "ui/prompter.h"
#include "ui/screen_fit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace brendok {

namespace {

// Short waits (another workstation's commit) pass without a window.
constexpr std::chrono::milliseconds kShowAfter{800};

} // namespace

FolderWaitPopup::FolderWaitPopup()
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_text(new QLabel(this)), m_giveUp(new QPushButton(QStringLiteral("Renunta"), this)) {
    setObjectName("AsteptareFolder");
    setWindowTitle(QStringLiteral("Folderul de date este ocupat"));
    m_text->setObjectName("Descr");
    m_giveUp->setObjectName("RenuntaB");
    auto* bar = new QProgressBar(this);
    bar->setObjectName("Bar");
    bar->setRange(0, 0); // nobody knows how long the other workstation will hold it
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addWidget(m_text);
    layout->addWidget(bar);
    layout->addWidget(m_giveUp, 0, Qt::AlignRight);
    setFixedWidth(380);
    // Only notes the click; onWait returns the answer to the engine.
    connect(m_giveUp, &QPushButton::clicked, this, [this] { m_gaveUp = true; });
}

bool FolderWaitPopup::onWait(const LockWait& wait) {
    if (wait.over) {
        finish();
        return true;
    }
    if (wait.waited < kShowAfter)
        return true;
    // Rounds to the nearest second, so 1400 ms shows 1 and 1600 ms shows 2.
    const auto seconds = (wait.waited.count() + 500) / 1000;
    // Lines of their own, without wrapping: a wrapped label's height is not known to its window.
    const QFontMetrics metrics(m_text->font());
    // The width less the left and right margins of 12 each.
    const int room = width() - 24;
    // Splits a holder such as "A (B), din C" into three lines: "A", "(B)," and "din C".
    QString holder = QString::fromStdString(wait.holder);
    holder.replace(QStringLiteral(" ("), QStringLiteral("\n("));
    holder.replace(QStringLiteral("), din "), QStringLiteral("),\ndin "));
    m_text->setText(QStringLiteral("Astept folderul de date\n%1\nIl foloseste %2\nAstept de %3 s.")
                        .arg(metrics.elidedText(QString::fromStdString(wait.folder.string()),
                                                Qt::ElideMiddle, room),
                             holder)
                        .arg(seconds));
    adjustSize();
    if (!isVisible())
        showOver(QApplication::activeWindow());
    // The waiting code holds up the event loop, so without this call the pop-up would not be
    // painted and the button's click would not arrive.
    QCoreApplication::processEvents();
    return !m_gaveUp;
}

void FolderWaitPopup::showOver(QWidget* owner) {
    // Giving up on an earlier wait must not end this one.
    m_gaveUp = false;
    // The pop-up must not disable itself, or its button would be dead.
    m_owner = owner == this ? nullptr : owner;
    if (m_owner)
        m_owner->setEnabled(false);
    CentreOver(this, m_owner);
    show();
    m_giveUp->setFocus();
}

void FolderWaitPopup::finish() {
    // A wait that ended before the pop-up came up has disabled nothing.
    if (!isVisible())
        return;
    hide();
    // Events run during the wait, so the owner may have been destroyed; the QPointer is then null.
    if (m_owner) {
        m_owner->setEnabled(true);
        if (m_owner->isVisible())
            m_owner->activateWindow();
    }
    m_owner = nullptr;
}

FolderWaitsShown::FolderWaitsShown(FolderWaitPopup& popup)
    : m_previous(
          SetLockWaitHandler([&popup](const LockWait& wait) { return popup.onWait(wait); })) {}

FolderWaitsShown::~FolderWaitsShown() {
    SetLockWaitHandler(m_previous);
}

FolderNoticesShown::FolderNoticesShown(Prompter& prompter)
    : m_previous(SetFolderNoticeSink([&prompter](const std::string& text) {
          const QString shown = QString::fromStdString(text);
          // The text is captured as a copy because the reference may be gone when the timer fires.
          // The prompter is captured by reference and must still exist then, even if the guard has
          // ended.
          QTimer::singleShot(0, qApp, [&prompter, shown] {
              prompter.ask(QStringLiteral("Folderul de date"), {shown}, MessageButton::Ok,
                           MessageKind::Warning);
          });
      })) {}

FolderNoticesShown::~FolderNoticesShown() {
    SetFolderNoticeSink(m_previous);
}

} // namespace brendok
