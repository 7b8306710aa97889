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

    QTimer& CheckUp() { return m_checkUp; }
    QLabel* VerOld() const { return m_verOld; }
    QLabel* VerNou() const { return m_verNou; }
    QPlainTextEdit* ModiList() const { return m_modiList; }
    QPushButton* MemoBut() const { return m_memoBut; }
    QPushButton* CloseBut() const { return m_closeBut; }

    void setNotes(const std::vector<std::string>& notes);

private:
    QTimer m_checkUp;
    QLabel* m_verOld;
    QLabel* m_verNou;
    QPlainTextEdit* m_modiList;
    QPushButton* m_memoBut;
    QPushButton* m_closeBut;
};

} // namespace brendok::updater
