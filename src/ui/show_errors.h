// Errors of the operations a window starts: the user reads which action failed and what to do
// about it, with the engine's own text beneath for whoever looks after the computer; the
// window stays usable.
#pragma once

#include "engine/store_error.h"
#include "ui/prompter.h"

#include <QString>
#include <exception>
#include <functional>

namespace brendok {

// What the user can do about a fault of this kind; empty when there is nothing but the detail.
QString ErrorAdvice(StoreErrorKind kind);

// The message that reports `e` as the failure of `action` (a plain sentence such as "Abonatul
// nu a fost salvat"), titled "Eroare": the action and the advice for the error's kind; then a
// text written for the clerk as a line of its own, or the engine's text under "Detalii".
Message FailureMessage(const QString& action, const std::exception& e);

// Runs `body`; an exception it throws is shown as the failure of `action` and makes the result
// false.
bool RunShowingErrors(Prompter& prompter, const QString& action, const std::function<void()>& body);

} // namespace brendok
