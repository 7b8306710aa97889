// The bold title line at the top of a window.
#pragma once

#include <QLabel>

namespace brendok {

inline QLabel* HeaderLabel(const QString& text, QWidget* parent, int enlarge = 2) {
    auto* label = new QLabel(text, parent);
    label->setObjectName("Header");
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + enlarge);
    label->setFont(bold);
    return label;
}

} // namespace brendok
