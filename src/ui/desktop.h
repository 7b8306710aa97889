// What the program asks of the desktop: opening a document with its associated program and
// choosing a folder or a file. Tests replace it.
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

    // What a file dialog shows: its title, one filter in Qt's form ("Salvare Ordanix (*.bdk)")
    // and the extension a name typed without one gets ("bdk").
    struct FileChoice {
        QString title;
        QString filter;
        QString defaultSuffix;
        QString folder = {}; // where the dialog opens; empty: where the desktop likes
    };
    // The existing file the user chose, or empty when the dialog was cancelled.
    virtual QString ChooseFileToOpen(QWidget* parent, const FileChoice& choice) = 0;
    // The file the user chose to write, or empty. The dialog does not ask about replacing an
    // existing file: the caller asks in its own words.
    virtual QString ChooseFileToSave(QWidget* parent, const FileChoice& choice) = 0;
};

} // namespace brendok
