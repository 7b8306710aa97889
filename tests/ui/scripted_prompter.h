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
    QString text; // the lines one per line, then a blank line and the details when there are any
    MessageButtons buttons;
    MessageKind kind;
};

// How a message reads as one text in the tests' expectations.
QString TextOf(const Message& message);

struct ShownProblem {
    QString text;
    QString controlName; // objectName() of the control the balloon pointed at
};

class ScriptedPrompter : public Prompter {
public:
    // The answers, in order, that the next message dialogs give. When none is left a dialog
    // answers Cancel (as if closed) — unless it shows OK alone, which answers Ok.
    void answer(MessageAnswer answer) { m_answers.push_back(answer); }

    MessageAnswer present(const Message& message) override;
    void ShowProblem(const QString& text, QWidget* control) override;

    std::vector<ShownMessage> messages;
    std::vector<ShownProblem> problems;

private:
    std::deque<MessageAnswer> m_answers;
};

class FakeDesktop : public Desktop {
public:
    bool OpenDocument(const QString& path) override;
    QString ChooseFolder(QWidget* parent, const QString& title) override;
    QString ChooseFileToOpen(QWidget* parent, const FileChoice& choice) override;
    QString ChooseFileToSave(QWidget* parent, const FileChoice& choice) override;

    QString nextFolder;                  // what ChooseFolder returns (empty: cancelled)
    QString nextFile;                    // what the file dialogs return (empty: cancelled)
    std::vector<FileChoice> fileChoices; // the file dialogs shown
    std::vector<QString> opened;         // documents opened
    std::vector<QString> folderTitles;
};

} // namespace brendok::test
