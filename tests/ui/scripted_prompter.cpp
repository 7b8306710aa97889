// Scripted answers for window tests.
#include "scripted_prompter.h"

#include <QWidget>

namespace brendok::test {

int ScriptedPrompter::Mesaj(const QString& title, const QString& text, int buttons, int kind) {
    messages.push_back({title, text, buttons, kind});
    if (buttons == 0)
        return kResultCancel;
    if (!m_answers.empty()) {
        const int result = m_answers.front();
        m_answers.pop_front();
        return result;
    }
    return buttons == kOk ? kResultOk : kResultCancel;
}

void ScriptedPrompter::ShowProblem(const QString& text, QWidget* control) {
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

QString FakeDesktop::ChooseFileToOpen(QWidget*, const QString& title, const QString& filter,
                                      const QString& defaultSuffix) {
    fileQuestions.push_back({title, filter, defaultSuffix});
    return nextFile;
}

} // namespace brendok::test
