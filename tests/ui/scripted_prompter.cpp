// Scripted answers for window tests.
#include "scripted_prompter.h"

#include <QWidget>

namespace brendok::test {

// The lines {"", "Bun venit"} read "\nBun venit", which is how a leading line break gets into the
// expected texts.
QString TextOf(const Message& message) {
    QString text = message.lines.join('\n');
    if (!message.details.isEmpty())
        text += QStringLiteral("\n\n") + message.details;
    return text;
}

MessageAnswer ScriptedPrompter::present(const Message& message) {
    messages.push_back({message.title, TextOf(message), message.buttons, message.kind});
    // A message without buttons returns before the queue is touched, so a scripted answer waits
    // for the next dialog that really asks something.
    if (!message.buttons)
        return MessageAnswer::Cancel;
    if (!m_answers.empty()) {
        const MessageAnswer answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    return message.buttons == MessageButton::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
}

void ScriptedPrompter::ShowProblem(const QString& text, QWidget* control) {
    // A problem that points at no control is recorded with an empty name.
    problems.push_back({text, control ? control->objectName() : QString()});
}

bool FakeDesktop::OpenDocument(const QString& path) {
    opened.push_back(path);
    return true;
}

QString FakeDesktop::ChooseFolder(QWidget*, const QString& title) {
    folderTitles.push_back(title);
    return nextFolder;
}

QString FakeDesktop::ChooseFileToOpen(QWidget*, const FileChoice& choice) {
    fileChoices.push_back(choice);
    return nextFile;
}

// Shares nextFile and fileChoices with the open dialog, so a test that uses both must set the path
// between them and tell the records apart by their order.
QString FakeDesktop::ChooseFileToSave(QWidget*, const FileChoice& choice) {
    fileChoices.push_back(choice);
    return nextFile;
}

} // namespace brendok::test
