// The updater's pop-up: the state of the check in a line of text and a bar, growing into view
// at the bottom right of the screen, above other windows. Its close timer ends the updater.
#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace brendok::updater {

class UpdatePopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFullHeight = 76;
    static constexpr int kWidth = 320;

    explicit UpdatePopup(int closerDelayMs = 4000, int growStepMs = 5);

    QLabel* statusLine() const { return m_statusLine; }
    QProgressBar* progressBar() const { return m_progressBar; }
    QTimer& closeTimer() { return m_closeTimer; }

    // Shows the pop-up at the bottom right, one pixel high, and lets it grow to its full height;
    // nothing happens when it is visible already.
    void showGrowing();

private:
    void placeAtBottomRight();
    void grow();

    QLabel* m_statusLine;
    QProgressBar* m_progressBar;
    QTimer m_closeTimer;
    QTimer m_grower;
};

} // namespace brendok::updater
