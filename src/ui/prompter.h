// How windows ask questions and point out wrong input: the program's own message dialog and
// the problem balloon, behind one interface so tests can script the answers and read what was
// shown.
#pragma once

#include <QString>

class QWidget;

namespace brendok {

// Message kinds: they set the caption, icon, colours and beep of the dialog.
enum MessageKind : int { kWarning = 0, kError = 1, kInformation = 2, kConfirmation = 3 };
// Button mask bits; the buttons always stand in the order Da, Nu, Renunt, OK.
enum MessageButtons : int { kYes = 1, kNo = 2, kOk = 4, kCancel = 8, kYesNo = kYes | kNo };
// Results: the button pressed; 2 also when the dialog is closed or shows no button.
enum MessageResult : int { kResultOk = 1, kResultCancel = 2, kResultYes = 6, kResultNo = 7 };

class Prompter {
public:
    virtual ~Prompter() = default;
    // The message dialog, modal. Line breaks in `text` are "\r" (or "\r\n").
    virtual int Mesaj(const QString& title, const QString& text, int buttons, int kind) = 0;
    // The balloon "Problema !" pointing at `control`, gone after 5 seconds.
    virtual void ShowProblem(const QString& text, QWidget* control) = 0;
};

} // namespace brendok
