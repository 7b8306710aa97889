// The balloon "Problema !": a small frameless pop-up pointing at the control whose value is
// wrong, with the error icon and the reason. It goes away by itself after a few seconds.
#pragma once

#include <QPoint>
#include <QPolygon>
#include <QWidget>

class QTimer;

namespace brendok {

class ProblemBalloon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLifetimeMs = 5000;

    // Child of `control` (so it goes with it); shown by ShowProblemBalloon.
    ProblemBalloon(const QString& text, QWidget* control);

    // Milliseconds until it closes itself; -1 once the timer has stopped.
    int expiresInMs() const;
    // The global point the arrow touches, and whether the arrow points up (balloon below).
    QPoint tip() const { return m_tip; }
    bool pointsUp() const { return m_pointsUp; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void placeAtControl();
    QPolygon outline() const;

    QWidget* m_control;
    QTimer* m_timer;
    QPoint m_tip;
    int m_arrowX = 0; // arrow tip, in balloon coordinates
    bool m_pointsUp = true;
};

// Shows the balloon at `control`, closing the one shown before; it deletes itself on close.
ProblemBalloon* ShowProblemBalloon(const QString& text, QWidget* control);
// The balloon on screen now, if any.
ProblemBalloon* CurrentProblemBalloon();

} // namespace brendok
