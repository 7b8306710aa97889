// Small pieces every window uses: the tables' UTF-8 text as a QString, and a named push button
// that Enter in a field does not press by itself.
#pragma once

#include <QPushButton>
#include <QString>
#include <string>

namespace brendok {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline QPushButton* NamedButton(QWidget* parent, const char* name, const char* caption) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace brendok
