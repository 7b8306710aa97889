// The clerk's words for the engine's faults. The engine says what went wrong in English, for
// whoever mends it; here the kind of fault becomes what the clerk can do.
#include "ui/show_errors.h"

namespace brendok {

QString ErrorAdvice(StoreErrorKind kind) {
    switch (kind) {
    case StoreErrorKind::Damaged:
        return QStringLiteral("Fisierul tabelei este deteriorat. Mutati-l deoparte (nu il "
                              "stergeti) si refaceti tabela dintr-o salvare anterioara.");
    case StoreErrorKind::NotATable:
        return QStringLiteral("Fisierul nu este o tabela dBASE. Mutati-l deoparte si refaceti "
                              "tabela dintr-o salvare anterioara.");
    case StoreErrorKind::Busy:
        return QStringLiteral("Baza de date este ocupata sau fisierul este folosit de alt "
                              "program. Inchideti programul care il foloseste sau asteptati "
                              "putin, apoi incercati din nou.");
    case StoreErrorKind::DiskFull:
        return QStringLiteral("Discul este plin. Faceti loc pe disc, apoi incercati din nou.");
    case StoreErrorKind::NoAccess:
        return QStringLiteral("Fisierul nu poate fi deschis sau scris. Cereti administratorului "
                              "calculatorului drept de scriere in dosarul bazei de date, apoi "
                              "incercati din nou.");
    case StoreErrorKind::Other:
        break;
    }
    return {};
}

QString FailureText(const QString& action, const std::exception& e) {
    QString text = action + QStringLiteral("!");
    if (const QString advice = ErrorAdvice(StoreErrorKindOf(e)); !advice.isEmpty())
        text += QStringLiteral("\r") + advice;
    return text + QStringLiteral("\r\r") + QString::fromUtf8(e.what());
}

bool RunShowingErrors(Prompter& prompter, const QString& action,
                      const std::function<void()>& body) {
    QString text;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        text = FailureText(action, e);
    }
    // Shown once the exception is gone: the dialog runs an event loop of its own.
    prompter.Mesaj(QStringLiteral("Eroare"), text, kOk, kError);
    return false;
}

} // namespace brendok
