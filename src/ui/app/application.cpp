// The default error report.
#include "ui/app/application.h"

#include "ui/prompter.h"
#include "ui/show_errors.h"

#include <cstdio>
#include <exception>

namespace brendok {

// The base class keeps argc by reference, so the variable passed in must outlive this object; the
// application name set here is also what Qt builds its per-user standard paths from.
BrendokApplication::BrendokApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Ordanix"));
}

void BrendokApplication::reportError(const Message& message) {
    // Until setErrorReporter() is called the pointer is null, so an error raised earlier in the
    // start goes to standard error.
    if (m_reporter != nullptr) {
        m_reporter->present(message);
        return;
    }
    // The details go last, and everything is joined with spaces into one printed line.
    QStringList text = message.lines;
    if (!message.details.isEmpty())
        text << message.details;
    std::fprintf(stderr, "Ordanix: %s\n", text.join(' ').toUtf8().constData());
}

bool RunReportingErrors(const std::function<bool()>& body,
                        const std::function<void(const Message&)>& report) {
    try {
        return body();
    } catch (const std::exception& e) {
        // Which action it was is not known here, only that it did not finish.
        report(FailureMessage(QStringLiteral("Operatia nu a fost terminata"), e));
    } catch (...) {
        report({QStringLiteral("Eroare"),
                {QStringLiteral("Eroare necunoscuta.")},
                MessageButton::Ok,
                MessageKind::Error,
                {}});
    }
    return false;
}

// An exception thrown by a slot or event handler is caught here, before it can unwind into Qt's
// event loop, which does not support that; the event then counts as not handled.
bool BrendokApplication::notify(QObject* receiver, QEvent* event) {
    return RunReportingErrors([&] { return QApplication::notify(receiver, event); },
                              [this](const Message& message) { reportError(message); });
}

} // namespace brendok
