// The default error report.
#include "app/ui/application.h"

#include "app/ui/prompter.h"

#include <cstdio>
#include <exception>

namespace brendok {

BrendokApplication::BrendokApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Ordanix"));
}

void BrendokApplication::reportError(const QString& text) {
    if (m_reporter != nullptr)
        m_reporter->Mesaj(QStringLiteral("Eroare"), text, kOk, kError);
    else
        std::fprintf(stderr, "Ordanix: %s\n", text.toUtf8().constData());
}

// Qt delivers events through here, so an exception from a handler or slot is caught before it can
// unwind into the event loop, which does not support that.
bool BrendokApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    } catch (...) {
        reportError(QStringLiteral("Eroare necunoscuta."));
    }
    // Reached only after an exception: the event is reported as not handled.
    return false;
}

} // namespace brendok
