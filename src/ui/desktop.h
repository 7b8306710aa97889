// What the program asks of the desktop: opening a document with its associated program,
// choosing a folder and choosing a file to open. Tests replace it.
#pragma once

#include <QString>

class QWidget;

namespace brendok {

class Desktop {
public:
    virtual ~Desktop() = default;
    // Opens a local file with the program the desktop associates with its type.
    virtual bool OpenDocument(const QString& path) = 0;
    // The folder the user chose, or empty when the dialog was cancelled.
    virtual QString ChooseFolder(QWidget* parent, const QString& title) = 0;
    // The existing file the user chose, or empty when the dialog was cancelled. `filter` is in
    // Qt's form ("Salvare Reg.Agricol (*.rg3)"); `defaultSuffix` completes a name typed
    // without one.
    virtual QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& filter,
                                     const QString& defaultSuffix) = 0;
};

} // namespace brendok
