// How windows ask questions and point out wrong input: the program's own message dialog and
// the problem balloon, behind one interface so tests can script the answers and read what was
// shown.
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>

class QWidget;

namespace brendok {

// The kind sets the caption, icon, colours and beep of the dialog.
enum class MessageKind { Warning, Error, Information, Confirmation };

// The buttons always stand in the order Da, Nu, Renunt, OK.
enum class MessageButton { Yes = 0x1, No = 0x2, Ok = 0x4, Cancel = 0x8 };
Q_DECLARE_FLAGS(MessageButtons, MessageButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(MessageButtons)
inline constexpr MessageButtons kYesNo = MessageButton::Yes | MessageButton::No;

// The button pressed; Cancel also when the dialog is closed or shows no button.
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct Message {
    QString title;
    QStringList lines; // one under another; an empty line leaves a gap
    MessageButtons buttons = MessageButton::Ok;
    MessageKind kind = MessageKind::Information;
    // What the engine said, for whoever looks after the computer: folded away under
    // "Detalii" so that the clerk reads the headline and the advice first.
    QString details;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // The message dialog, modal.
    virtual MessageAnswer present(const Message& message) = 0;
    // The balloon "Problema !" pointing at `control`, gone after 5 seconds.
    virtual void ShowProblem(const QString& text, QWidget* control) = 0;

    MessageAnswer ask(const QString& title, const QStringList& lines, MessageButtons buttons,
                      MessageKind kind) {
        return present({title, lines, buttons, kind, {}});
    }
};

} // namespace brendok
