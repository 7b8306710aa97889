// The question put when a newer version is offered: the two versions, what changed, and
// whether to update now or next time.
#pragma once

#include <QDialog>
#include <QTimer>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace brendok::updater {

class UpdateDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateDialog(int checkDelayMs = 5000);

    QTimer& checkTimer() { return m_checkTimer; }
    QLabel* installedVersion() const { return m_installedVersion; }
    QLabel* offeredVersion() const { return m_offeredVersion; }
    QPlainTextEdit* changeNotes() const { return m_changeNotes; }
    QPushButton* updateButton() const { return m_updateButton; }
    QPushButton* laterButton() const { return m_laterButton; }

    void setNotes(const std::vector<std::string>& notes);

private:
    QTimer m_checkTimer;
    QLabel* m_installedVersion;
    QLabel* m_offeredVersion;
    QPlainTextEdit* m_changeNotes;
    QPushButton* m_updateButton;
    QPushButton* m_laterButton;
};

} // namespace brendok::updater
