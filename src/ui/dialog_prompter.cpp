// Messages and balloons on screen.
#include "ui/dialog_prompter.h"

#include "ui/message_dialog.h"
#include "ui/problem_balloon.h"

namespace brendok {

DialogPrompter::DialogPrompter(std::function<void()> beeper) : m_beeper(std::move(beeper)) {}

MessageAnswer DialogPrompter::present(const Message& message) {
    // No button: nothing is shown, and nothing beeps.
    if (!message.buttons)
        return MessageAnswer::Cancel;
    MessageDialog dialog(nullptr, m_beeper);
    dialog.setRichText(m_richText);
    dialog.prepare(message);
    dialog.exec();
    return dialog.answer();
}

void DialogPrompter::ShowProblem(const QString& text, QWidget* control) {
    ShowProblemBalloon(text, control);
}

} // namespace brendok
