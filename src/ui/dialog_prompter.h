// The Prompter of a real session: the MessageDialog dialog and the problem balloon.
#pragma once

#include "ui/prompter.h"

#include <functional>

namespace brendok {

class DialogPrompter : public Prompter {
public:
    // `beeper` sounds for error messages; empty means QApplication::beep.
    explicit DialogPrompter(std::function<void()> beeper = {});

    // The updater's dialogs show their text as rich text.
    void setRichText(bool rich) { m_richText = rich; }

    // Runs the dialog modally; with no button it is not shown at all and answers Cancel.
    MessageAnswer present(const Message& message) override;
    // One balloon at a time: a new one replaces the one on screen.
    void ShowProblem(const QString& text, QWidget* control) override;

private:
    std::function<void()> m_beeper;
    bool m_richText = false;
};

} // namespace brendok
