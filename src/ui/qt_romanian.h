// Qt's own texts in Romanian: the folder chooser, standard buttons, the context menus of text
// fields, scroll bars and spin boxes. Debian ships no Romanian translation of Qt, so the
// program answers Qt's translation requests from its own table, without diacritics like the
// rest of its captions. Calendars take their month and day names from RomanianLocale().
#pragma once

#include <QLocale>
#include <QTranslator>

class QCoreApplication;

namespace brendok {

class QtRomanianTexts : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    // The Romanian text for Qt's `sourceText` in `context` (Qt's class names: "QFileDialog",
    // "QPlatformTheme" ...), or an empty text for one the table lacks, which Qt shows as is.
    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

// Installs the texts on `app`, which owns them; returns them so they can be removed again.
QtRomanianTexts* InstallQtRomanianTexts(QCoreApplication* app);

// Romanian month and day names for calendars. Only there: the program's default locale stays
// C, so numbers keep "." and its dates the dd.MM.yyyy it writes itself.
QLocale RomanianLocale();

} // namespace brendok
