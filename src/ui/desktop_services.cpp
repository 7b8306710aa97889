// The real desktop.
#include "ui/desktop_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace brendok {

bool DesktopServices::OpenDocument(const QString& path) {
    // fromLocalFile takes the string as a plain path, so a "#" or "%" in a file name stays part of
    // the name instead of being read as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString DesktopServices::ChooseFolder(QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title);
}

namespace {

// Shared by opening and saving; only the mode decides whether the file must already exist.
QString RunFileDialog(QWidget* parent, const Desktop::FileChoice& choice,
                      QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent, choice.title, choice.folder, choice.filter);
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(choice.defaultSuffix);
    if (mode == QFileDialog::AcceptOpen)
        dialog.setFileMode(QFileDialog::ExistingFile);
    else
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // A cancelled dialog gives an empty string; testing the list as well keeps constFirst() from
    // being called on an empty one.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString DesktopServices::ChooseFileToOpen(QWidget* parent, const FileChoice& choice) {
    return RunFileDialog(parent, choice, QFileDialog::AcceptOpen);
}

QString DesktopServices::ChooseFileToSave(QWidget* parent, const FileChoice& choice) {
    return RunFileDialog(parent, choice, QFileDialog::AcceptSave);
}

} // namespace brendok
