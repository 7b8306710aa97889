// The default error report.
#include "ui/app/application.h"

#include "ui/prompter.h"
#include "ui/show_errors.h"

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

bool RunReportingErrors(const std::function<bool()>& body,
                        const std::function<void(const QString&)>& report) {
    try {
        return body();
    } catch (const std::exception& e) {
        // Which action it was is not known here, only that it did not finish.
        report(FailureText(QStringLiteral("Operatia nu a fost terminata"), e));
    } catch (...) {
        report(QStringLiteral("Eroare necunoscuta."));
    }
    return false;
}

bool BrendokApplication::notify(QObject* receiver, QEvent* event) {
    return RunReportingErrors([&] { return QApplication::notify(receiver, event); },
                              [this](const QString& text) { reportError(text); });
}

} // namespace brendok
