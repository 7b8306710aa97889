// The real desktop.
#include "ui/desktop_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace brendok {

bool DesktopServices::OpenDocument(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString DesktopServices::ChooseFolder(QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title);
}

} // namespace brendok
