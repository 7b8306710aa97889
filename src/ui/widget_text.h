// Small pieces every window uses: the tables' UTF-8 text as a QString a person reads, and a named
// push button that Enter in a field does not press by itself.
#pragma once

#include "text/romanian_letters.h"

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

namespace brendok {

// The tables hold ş ţ Ş Ţ (cedilla: code page 1250 has nothing else); a Romanian reader
// expects, and a Romanian keyboard types, ș ț Ș Ț. Text the program shows takes the comma
// forms; what is typed is stored with the cedilla ones when written and matched as the same
// letter when compared, so both spellings stay one letter.
inline QString Q(const std::string& text) {
    return QString::fromStdString(ShownLetters(text));
}

// Lines an operation wrote, as the message dialog shows them.
inline QStringList Q(const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines)
        shown << Q(line);
    return shown;
}

inline QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// Shows `dialog` modally and runs `closed` once it has closed. Window tests show it without
// blocking instead; `closed` is then theirs to call.
inline void ShowModally(QDialog* dialog, bool modal, const std::function<void()>& closed) {
    if (!modal) {
        dialog->show();
        return;
    }
    dialog->exec();
    closed();
}

} // namespace brendok
