// The desktop of a real session: xdg-open through Qt, and Qt's folder and file dialogs.
#pragma once

#include "ui/desktop.h"

namespace brendok {

class DesktopServices : public Desktop {
public:
    bool OpenDocument(const QString& path) override;
    QString ChooseFolder(QWidget* parent, const QString& title) override;
    QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter,
                             const QString& defaultSuffix) override;
};

} // namespace brendok
