// The clerk's words for the engine's faults. The engine says what went wrong in English, for
// whoever mends it; here the kind of fault becomes what the clerk can do.
#include "ui/show_errors.h"

#include "store/user_message.h"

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

Message FailureMessage(const QString& action, const std::exception& e) {
    Message message{QStringLiteral("Eroare"),
                    {action + QStringLiteral("!")},
                    MessageButton::Ok,
                    MessageKind::Error,
                    {}};
    if (const QString advice = ErrorAdvice(StoreErrorKindOf(e)); !advice.isEmpty())
        message.lines << advice;
    if (IsForTheClerk(e))
        message.lines << QString() << QString::fromStdString(UserText(e));
    else
        message.details = QString::fromUtf8(e.what());
    return message;
}

bool RunShowingErrors(Prompter& prompter, const QString& action,
                      const std::function<void()>& body) {
    Message message;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        message = FailureMessage(action, e);
    }
    // Shown once the exception is gone: the dialog runs an event loop of its own.
    prompter.present(message);
    return false;
}

} // namespace brendok
