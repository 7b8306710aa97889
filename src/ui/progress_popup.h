// The progress pop-up of long operations: a description and a bar in a small tool window.
// While it is up, the window that was active is disabled and shows the busy cursor.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace brendok {

class ProgressPopup : public QWidget {
    Q_OBJECT
public:
    // Has no parent on purpose: disabling the active window must not disable the pop-up too.
    ProgressPopup();

    void setDescription(const QString& text);
    // Prepares for `n` steps: the bar runs to 100 when n >= 100, else to n.
    void SetTotal(int n);
    // Resets the bar; when not shown yet, disables the active window and shows itself.
    void BeginProgress();
    // One step done; the bar moves when the steps reach its next place.
    void StepProgress();
    // Hides itself and gives the disabled window back.
    void EndProgress();

    int position() const;
    int maximum() const;
    int count() const { return m_count; }
    QWidget* owner() const { return m_owner; } // the window disabled by BeginProgress

private:
    QLabel* m_descr;
    QProgressBar* m_bar;
    int m_total = 100; // steps per 100 places of the bar; 100 means one place per step
    int m_count = 0;
    QPointer<QWidget> m_owner;
};

} // namespace brendok
