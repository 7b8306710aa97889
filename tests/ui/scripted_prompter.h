// Test doubles for the message dialog, the balloon and the desktop: answers are scripted in
// advance and everything shown is recorded.
#pragma once

#include "ui/desktop.h"
#include "ui/prompter.h"

#include <QString>
#include <deque>
#include <vector>

namespace brendok::test {

struct ShownMessage {
    QString title;
    QString text;
    int buttons;
    int kind;
};

struct ShownProblem {
    QString text;
    QString controlName; // objectName() of the control the balloon pointed at
};

class ScriptedPrompter : public Prompter {
public:
    // The answers, in order, that the next message dialogs give. When none is left a dialog
    // answers 2 (as if closed) — unless it shows OK alone, which answers 1.
    void answer(int result) { m_answers.push_back(result); }

    int Mesaj(const QString& title, const QString& text, int buttons, int kind) override;
    void ShowProblem(const QString& text, QWidget* control) override;

    std::vector<ShownMessage> messages;
    std::vector<ShownProblem> problems;

private:
    std::deque<int> m_answers;
};

class FakeDesktop : public Desktop {
public:
    bool OpenDocument(const QString& path) override;
    QString ChooseFolder(QWidget* parent, const QString& title) override;
    QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter,
                             const QString& defaultSuffix) override;

    QString nextFolder;          // what ChooseFolder returns (empty: cancelled)
    std::vector<QString> opened; // documents opened
    std::vector<QString> folderTitles;
    QString nextFile; // what ChooseFileToOpen returns (empty: cancelled)
    struct FileQuestion {
        QString title, filter, defaultSuffix;
    };
    std::vector<FileQuestion> fileQuestions;
};

} // namespace brendok::test
