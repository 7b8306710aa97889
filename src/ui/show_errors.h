// Errors of the operations a window starts: the text goes to the user in the message dialog
// and the window stays usable.
#pragma once

#include "ui/prompter.h"

#include <functional>

namespace brendok {

// Runs `body`; an exception it throws is shown (title "Eroare") and makes the result false.
bool RunShowingErrors(Prompter& prompter, const std::function<void()>& body);

} // namespace brendok
