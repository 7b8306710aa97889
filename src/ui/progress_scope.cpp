/*
 * Turns an operation's progress reports into calls on one pop-up. The function objects handed out
 * keep the scope's address, so they must not be called after it is gone.
 */
#include "ui/progress_scope.h"

namespace brendok {

ProgressScope::ProgressScope(const QString& description) {
    m_popup.setDescription(description);
}

ProgressScope::~ProgressScope() {
    m_popup.EndProgress();
}

ProgressCallback ProgressScope::callback() {
    return [this](int done, int total) {
        // Only zero is told apart; any other `done` counts as one step, whatever its value.
        if (done == 0) {
            m_popup.SetTotal(total);
            m_popup.BeginProgress();
        } else {
            m_popup.StepProgress();
        }
    };
}

PassProgress ProgressScope::hooks() {
    PassProgress hooks;
    hooks.begin = [this](const std::string& description, int total) {
        m_popup.setDescription(QString::fromStdString(description));
        m_popup.SetTotal(total);
        m_popup.BeginProgress();
    };
    hooks.step = [this] { m_popup.StepProgress(); };
    return hooks;
}

} // namespace brendok
