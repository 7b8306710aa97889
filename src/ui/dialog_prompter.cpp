// Messages and balloons on screen.
#include "ui/dialog_prompter.h"

#include "ui/message_dialog.h"
#include "ui/problem_balloon.h"

namespace brendok {

DialogPrompter::DialogPrompter(std::function<void()> beeper) : m_beeper(std::move(beeper)) {}

int DialogPrompter::Mesaj(const QString& title, const QString& text, int buttons, int kind) {
    // No button: nothing is shown, and nothing beeps.
    if ((buttons & (kYes | kNo | kOk | kCancel)) == 0)
        return kResultCancel;
    MessageDialog dialog(nullptr, m_beeper);
    dialog.setRichText(m_richText);
    dialog.prepare(title, text, buttons, kind);
    dialog.exec();
    return dialog.result();
}

void DialogPrompter::ShowProblem(const QString& text, QWidget* control) {
    ShowProblemBalloon(text, control);
}

} // namespace brendok
