// The desktop of a real session: xdg-open through Qt, and Qt's folder dialog.
#pragma once

#include "ui/desktop.h"

namespace brendok {

class DesktopServices : public Desktop {
public:
    bool OpenDocument(const QString& path) override;
    QString ChooseFolder(QWidget* parent, const QString& title) override;
};

} // namespace brendok
