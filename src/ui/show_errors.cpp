#include "ui/show_errors.h"

#include <exception>

namespace brendok {

bool RunShowingErrors(Prompter& prompter, const std::function<void()>& body) {
    QString text;
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    }
    prompter.Mesaj(QStringLiteral("Eroare"), text, kOk, kError);
    return false;
}

} // namespace brendok
