// What the windows of the program share: the workspace, the way to ask questions and open
// documents, and the values of the administration window.
#pragma once

#include "app/admin_settings.h"
#include "app/ui/desktop.h"
#include "app/ui/prompter.h"
#include "store/workspace.h"

namespace brendok {

struct AppContext {
    Workspace& ws;
    Prompter& prompter;
    Desktop& desktop;
    AdminSettings& admin;
};

} // namespace brendok
