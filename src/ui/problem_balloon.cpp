// The problem balloon.
#include "ui/problem_balloon.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace brendok {
namespace {

// This height is reserved twice, as a layout margin in placeAtControl and as the strip left out of
// the body in outline; both must use the same constant or the arrow runs into the text.
constexpr int kArrowHeight = 9;
constexpr int kArrowHalfWidth = 7;
constexpr int kArrowInset = 18; // from the balloon's left edge to the arrow tip
constexpr int kMargin = 8;
constexpr int kMaxTextWidth = 280;

// A QPointer turns null when its balloon is destroyed, whether after closing or together with its
// control, so no caller meets a stale address.
QPointer<ProblemBalloon>& Current() {
    static QPointer<ProblemBalloon> current;
    return current;
}

} // namespace

// Although a child of the control, the ToolTip flag makes it a window of its own, so it can reach
// beyond the control's edges.
ProblemBalloon::ProblemBalloon(const QString& text, QWidget* control)
    : QWidget(control, Qt::ToolTip | Qt::FramelessWindowHint), m_control(control),
      m_timer(new QTimer(this)) {
    setObjectName("ProblemBalloon");
    setAttribute(Qt::WA_DeleteOnClose);
    // The keyboard focus stays with the control, so the user can correct the value while the
    // balloon is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette pal = palette();
    // paintEvent fills the body with a fixed light colour, so the text colour is fixed too; a dark
    // theme would otherwise put light text on it. The labels inherit this palette.
    pal.setColor(QPalette::WindowText, QColor(0x30, 0x20, 0x10));
    setPalette(pal);

    auto* icon = new QLabel(this);
    icon->setObjectName("Icon");
    const int iconSize = 24;
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    auto* title = new QLabel("Problema !", this);
    title->setObjectName("Titlu");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* body = new QLabel(this);
    body->setObjectName("Text");
    // The reason is shown letter for letter: a "<" in it is not taken for markup.
    body->setTextFormat(Qt::PlainText);
    body->setText(text);
    body->setWordWrap(true);
    body->setMaximumWidth(kMaxTextWidth);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kMargin, kMargin + kArrowHeight, kMargin, kMargin);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(title, 0, 1);
    grid->addWidget(body, 1, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    m_timer->setObjectName("ExpiryTimer");
    m_timer->setTimerType(Qt::PreciseTimer); // a coarse one may run 5% over
    m_timer->setSingleShot(true);
    m_timer->setInterval(kLifetimeMs);
    // Closing is enough to free the balloon, through WA_DeleteOnClose.
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
}

int ProblemBalloon::expiresInMs() const {
    return m_timer->remainingTime();
}

void ProblemBalloon::showEvent(QShowEvent* event) {
    placeAtControl();
    m_timer->start();
    QWidget::showEvent(event);
}

// Below the control, the arrow touching its lower edge a little in from the left; above it
// when there is no room below. Kept inside the screen sideways.
void ProblemBalloon::placeAtControl() {
    // Brings the layout up to date first, so that the size hint counts the wrapped text.
    layout()->activate();
    const QSize sz = sizeHint().expandedTo(minimumSize());
    QScreen* screen = m_control ? m_control->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

    QRect target = avail;
    if (m_control)
        target = QRect(m_control->mapToGlobal(QPoint(0, 0)), m_control->size());
    // On a control 200 wide the tip stands 18 from its left edge; on one 20 wide it stands at the
    // middle, 10.
    const int tipX = target.left() + std::min(kArrowInset, std::max(target.width() / 2, 1));
    // QRect::bottom() is the last row inside, hence the + 1 on both sides. With the screen ending
    // at row 767 and a balloon 60 high, a control ending at 700 gives 761 <= 768, so below; one
    // ending at 720 gives 781, so above.
    m_pointsUp = !m_control || target.bottom() + 1 + sz.height() <= avail.bottom() + 1;
    m_tip = QPoint(tipX, m_pointsUp ? target.bottom() + 1 : target.top());
    if (!m_control)
        m_tip = avail.center();

    int x = m_tip.x() - kArrowInset;
    // For a 300 wide balloon on columns 0 to 1023, a tip at 1000 asks for x = 982 and gets 724.
    // The inner max keeps the upper bound from dropping under the lower one, which std::clamp does
    // not allow.
    x = std::clamp(x, avail.left(), std::max(avail.left(), avail.right() + 1 - sz.width()));
    const int y = m_pointsUp ? m_tip.y() : m_tip.y() - sz.height();
    // Makes up for the sideways shift: 1000 - 724 puts the arrow at 276. The limits, 11 and 289
    // here, keep its base clear of the corners.
    m_arrowX = std::clamp(m_tip.x() - x, kArrowHalfWidth + 4, sz.width() - kArrowHalfWidth - 4);

    // The arrow's strip moves to the side facing the control; the sum of the margins stays the
    // same, so the size measured above still holds.
    layout()->setContentsMargins(kMargin, kMargin + (m_pointsUp ? kArrowHeight : 0), kMargin,
                                 kMargin + (m_pointsUp ? 0 : kArrowHeight));
    setGeometry(QRect(QPoint(x, y), sz));
    setMask(QRegion(outline()));
}

// The body with the arrow on the side facing the control.
QPolygon ProblemBalloon::outline() const {
    const int w = width();
    const int h = height();
    const int top = m_pointsUp ? kArrowHeight : 0;
    const int bottom = m_pointsUp ? h - 1 : h - 1 - kArrowHeight;
    QPolygon p;
    p << QPoint(0, top);
    if (m_pointsUp)
        p << QPoint(m_arrowX - kArrowHalfWidth, top) << QPoint(m_arrowX, 0)
          << QPoint(m_arrowX + kArrowHalfWidth, top);
    p << QPoint(w - 1, top) << QPoint(w - 1, bottom);
    // The points run clockwise, so the lower edge is walked from right to left and the arrow's
    // right foot comes first.
    if (!m_pointsUp)
        p << QPoint(m_arrowX + kArrowHalfWidth, bottom) << QPoint(m_arrowX, h - 1)
          << QPoint(m_arrowX - kArrowHalfWidth, bottom);
    p << QPoint(0, bottom);
    return p;
}

void ProblemBalloon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setBrush(QColor(0xFF, 0xF8, 0xDC));
    painter.setPen(QColor(0xB0, 0x40, 0x30));
    painter.drawPolygon(outline());
}

void ProblemBalloon::mousePressEvent(QMouseEvent*) {
    close();
}

ProblemBalloon* ShowProblemBalloon(const QString& text, QWidget* control) {
    if (ProblemBalloon* old = Current())
        old->close();
    auto* balloon = new ProblemBalloon(text, control);
    // Replaces the pointer to the old balloon, whose deletion may still be waiting for the event
    // loop.
    Current() = balloon;
    balloon->show();
    return balloon;
}

ProblemBalloon* CurrentProblemBalloon() {
    return Current();
}

} // namespace brendok
