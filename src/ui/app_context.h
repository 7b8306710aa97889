// What the windows of the program share: the workspace, the way to ask questions and open
// documents, and the values of the administration window.
#pragma once

#include "store/admin_settings.h"
#include "store/workspace.h"
#include "ui/desktop.h"
#include "ui/prompter.h"

namespace brendok {

struct AppContext {
    Workspace& ws;
    Prompter& prompter;
    Desktop& desktop;
    AdminSettings& admin;
};

} // namespace brendok
