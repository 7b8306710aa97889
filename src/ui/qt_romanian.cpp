// The Romanian table of Qt's texts. Contexts and source texts are exactly those Qt 6.4 asks
// for; shortcut names (QShortcut, "Alt+Left") stay as they are, since Qt also reads them back.
#include "ui/qt_romanian.h"

#include <QCoreApplication>
#include <QHash>
#include <iterator>

namespace brendok {
namespace {

// One translation. Context and source together identify it, since the same English text may occur
// in several contexts: "Open" stands under both QPlatformTheme and QFileDialog.
struct Text {
    const char* context;
    const char* source;
    const char* romanian;
};

// The source must match Qt's text byte for byte, with its capitals, "&", dots and spaces: "All
// Files (*)" and "All files (*)" need an entry each, and "Show " keeps its closing space. In the
// Romanian text "%1" has to stay, because Qt puts the file name there, and the letter after "&"
// becomes the shortcut key, which may differ from the English one: "Cu&t" gives "&Taie". A text
// that matches no entry simply appears in English, without any message, so a typing slip in the
// source column shows only on screen.
constexpr Text kTexts[] = {
    // Standard buttons of dialogs and message boxes.
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Cancel", "Renunta"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "&No", "&Nu"},
    {"QPlatformTheme", "Yes to &All", "Da la &toate"},
    {"QPlatformTheme", "N&o to All", "N&u la toate"},
    {"QPlatformTheme", "Open", "Deschide"},
    {"QPlatformTheme", "Save", "Salveaza"},
    {"QPlatformTheme", "Save All", "Salveaza tot"},
    {"QPlatformTheme", "Close", "Inchide"},
    {"QPlatformTheme", "Abort", "Abandoneaza"},
    {"QPlatformTheme", "Retry", "Reincearca"},
    {"QPlatformTheme", "Ignore", "Ignora"},
    {"QPlatformTheme", "Discard", "Nu salva"},
    {"QPlatformTheme", "Help", "Ajutor"},
    {"QPlatformTheme", "Apply", "Aplica"},
    {"QPlatformTheme", "Reset", "Reseteaza"},
    {"QPlatformTheme", "Restore Defaults", "Valorile initiale"},
    {"QMessageBox", "Show Details...", "Arata detaliile..."},
    {"QMessageBox", "Hide Details...", "Ascunde detaliile..."},
    {"QInputDialog", "Enter a value:", "Introduceti o valoare:"},
    {"QProgressDialog", "Cancel", "Renunta"},

    // The file and folder chooser.
    {"QFileDialog", "Look in:", "Cauta in:"},
    {"QFileDialog", "Back", "Inapoi"},
    {"QFileDialog", "Go back", "Mergi inapoi"},
    {"QFileDialog", "Forward", "Inainte"},
    {"QFileDialog", "Go forward", "Mergi inainte"},
    {"QFileDialog", "Parent Directory", "Folderul parinte"},
    {"QFileDialog", "Go to the parent directory", "Mergi la folderul parinte"},
    {"QFileDialog", "Create New Folder", "Folder nou"},
    {"QFileDialog", "Create a New Folder", "Creeaza un folder nou"},
    {"QFileDialog", "List View", "Lista"},
    {"QFileDialog", "Change to list view mode", "Arata ca lista"},
    {"QFileDialog", "Detail View", "Detalii"},
    {"QFileDialog", "Change to detail view mode", "Arata cu detalii"},
    {"QFileDialog", "Sidebar", "Bara laterala"},
    {"QFileDialog", "List of places and bookmarks", "Locuri si semne de carte"},
    {"QFileDialog", "Recent Places", "Locuri recente"},
    {"QFileDialog", "Remove", "Elimina"},
    {"QFileDialog", "Files", "Fisiere"},
    {"QFileDialog", "Directories", "Foldere"},
    {"QFileDialog", "File &name:", "&Nume fisier:"},
    {"QFileDialog", "Directory:", "Folder:"},
    {"QFileDialog", "Files of type:", "Fisiere de tipul:"},
    {"QFileDialog", "All Files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "All files (*)", "Toate fisierele (*)"},
    {"QFileDialog", "Open", "Deschide"},
    {"QFileDialog", "&Open", "&Deschide"},
    {"QFileDialog", "Save As", "Salveaza ca"},
    {"QFileDialog", "&Save", "&Salveaza"},
    {"QFileDialog", "Find Directory", "Alege folderul"},
    {"QFileDialog", "&Choose", "&Alege"},
    {"QFileDialog", "Show ", "Arata "},
    {"QFileDialog", "&Rename", "&Redenumeste"},
    {"QFileDialog", "&Delete", "&Sterge"},
    {"QFileDialog", "Show &hidden files", "Arata fisierele &ascunse"},
    {"QFileDialog", "&New Folder", "Folder &nou"},
    {"QFileDialog", "New Folder", "Folder nou"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFisierul nu exista.\nVerificati numele fisierului."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nFolderul nu exista.\nVerificati numele folderului."},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?",
     "%1 exista deja.\nDoriti sa il inlocuiti?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "'%1' este protejat la scriere.\nDoriti sa il stergeti totusi?"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Sigur doriti sa stergeti '%1'?"},
    {"QFileDialog", "Could not delete directory.", "Folderul nu a putut fi sters."},
    {"QFileSystemModel", "Computer", "Calculator"},
    {"QFileSystemModel", "Name", "Nume"},
    {"QFileSystemModel", "Size", "Marime"},
    {"QFileSystemModel", "Type", "Tip"},
    {"QFileSystemModel", "Date Modified", "Data modificarii"},
    {"QAbstractFileIconProvider", "Drive", "Unitate"},
    {"QAbstractFileIconProvider", "Folder", "Folder"},
    {"QAbstractFileIconProvider", "Unknown", "Necunoscut"},

    // Context menus of text fields, spin boxes and scroll bars.
    {"QLineEdit", "&Undo", "&Anuleaza"},
    {"QLineEdit", "&Redo", "&Reface"},
    {"QLineEdit", "Cu&t", "&Taie"},
    {"QLineEdit", "&Copy", "&Copiaza"},
    {"QLineEdit", "&Paste", "&Lipeste"},
    {"QLineEdit", "Delete", "Sterge"},
    {"QLineEdit", "Select All", "Selecteaza tot"},
    {"QWidgetTextControl", "&Undo", "&Anuleaza"},
    {"QWidgetTextControl", "&Redo", "&Reface"},
    {"QWidgetTextControl", "Cu&t", "&Taie"},
    {"QWidgetTextControl", "&Copy", "&Copiaza"},
    {"QWidgetTextControl", "Copy &Link Location", "Copiaza adresa &legaturii"},
    {"QWidgetTextControl", "&Paste", "&Lipeste"},
    {"QWidgetTextControl", "Delete", "Sterge"},
    {"QWidgetTextControl", "Select All", "Selecteaza tot"},
    {"QAbstractSpinBox", "&Select All", "&Selecteaza tot"},
    {"QAbstractSpinBox", "&Step up", "&Creste"},
    {"QAbstractSpinBox", "Step &down", "Sc&ade"},
    {"QScrollBar", "Scroll here", "Deruleaza pana aici"},
    {"QScrollBar", "Top", "Sus de tot"},
    {"QScrollBar", "Bottom", "Jos de tot"},
    {"QScrollBar", "Left edge", "Marginea din stanga"},
    {"QScrollBar", "Right edge", "Marginea din dreapta"},
    {"QScrollBar", "Page up", "O pagina in sus"},
    {"QScrollBar", "Page down", "O pagina in jos"},
    {"QScrollBar", "Page left", "O pagina la stanga"},
    {"QScrollBar", "Page right", "O pagina la dreapta"},
    {"QScrollBar", "Scroll up", "Deruleaza in sus"},
    {"QScrollBar", "Scroll down", "Deruleaza in jos"},
    {"QScrollBar", "Scroll left", "Deruleaza la stanga"},
    {"QScrollBar", "Scroll right", "Deruleaza la dreapta"},
};

// The zero byte keeps the two parts apart: without it "ab" with "c" and "a" with "bc" would both
// give "abc". Neither part can hold such a byte, as both are C strings, and QByteArray stores its
// length, so the key does not end there.
QByteArray Key(const char* context, const char* source) {
    return QByteArray(context) + '\0' + QByteArray(source);
}

const QHash<QByteArray, QString>& Table() {
    // Built at the first lookup and only read afterwards. C++ runs the initialiser of a local
    // static once, even when several threads arrive together, so lookups need no lock of their
    // own.
    static const QHash<QByteArray, QString> table = [] {
        QHash<QByteArray, QString> t;
        // Room for all entries at once, so the hash does not grow step by step while it is filled;
        // the count follows kTexts by itself.
        t.reserve(static_cast<qsizetype>(std::size(kTexts)));
        // If a pair of context and source were listed twice, the later entry would replace the
        // earlier one, as QHash::insert does.
        for (const Text& text : kTexts)
            t.insert(Key(text.context, text.source), QString::fromUtf8(text.romanian));
        return t;
    }();
    return table;
}

} // namespace

// Qt calls this for every text it translates, the program's own tr() texts included, so most
// lookups may well find nothing. The disambiguation and the number are ignored: texts that differ
// only in these get the same translation, and plural forms cannot be expressed in this table.
QString QtRomanianTexts::translate(const char* context, const char* sourceText,
                                   const char* /*disambiguation*/, int /*n*/) const {
    // Null pointers are answered like a text that is not in the table.
    if (context == nullptr || sourceText == nullptr)
        return {};
    // A missing key gives a null QString, which tells Qt to ask the next installed translator and
    // in the end to show the source text. An empty but non-null string would instead be taken as
    // the translation and leave the button or label blank.
    return Table().value(Key(context, sourceText));
}

// Call it once the application object exists and before the first window is built: a text already
// fetched stays in English until its widget asks again. Qt searches the translator installed last
// first, so one added later takes precedence over this table.
QtRomanianTexts* InstallQtRomanianTexts(QCoreApplication* app) {
    auto* texts = new QtRomanianTexts(app);
    // installTranslator does not take ownership; the object has to live as long as it is
    // installed.
    QCoreApplication::installTranslator(texts);
    return texts;
}

// Only hands the locale back; making it the default is left to the caller. It writes numbers with
// a decimal comma, whereas NumericEdit keeps to ".", so amounts from that field must not be parsed
// with it.
QLocale RomanianLocale() {
    return QLocale(QLocale::Romanian, QLocale::Romania);
}

} // namespace brendok
