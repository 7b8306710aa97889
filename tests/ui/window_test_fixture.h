// What every window test stands on: a workspace with the nine tables over a temporary folder
// and a fixed "today", the scripted prompter, the fake desktop and the administration values,
// handed to the windows as one AppContext.
#pragma once

#include "scripted_prompter.h"
#include "store/admin_settings.h"
#include "store/calendar.h"
#include "support/test_workspace.h"
#include "ui/app_context.h"

#include <gtest/gtest.h>
#include <vector>

namespace brendok::test {

// "Today" for the windows under test.
inline const int kToday = DayNumber(2024, 3, 15);

struct WindowContext {
    WindowContext();

    Database& db() { return t.ws().db(); }
    // The messages shown so far are exactly these, in order.
    void expectMessages(const std::vector<ShownMessage>& expected) const;

    TestWorkspace t{kToday};
    ScriptedPrompter prompter;
    FakeDesktop desktop;
    AdminSettings admin;
    AppContext ctx{t.ws(), prompter, desktop, admin};
};

// A fixture of one WindowContext; the window under test is a member of the derived fixture.
class WindowTest : public ::testing::Test, public WindowContext {};

void ExpectMessage(const ShownMessage& shown, const QString& title, const QString& text,
                   int buttons, int kind);

} // namespace brendok::test
