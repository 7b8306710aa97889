// What every window test stands on: a workspace with the nine tables over a temporary folder
// and a fixed "today", the scripted prompter, the fake desktop, the administration values and
// the report dialogs, handed to the windows as one AppContext.
#pragma once

#include "engine/store_error.h"
#include "scripted_prompter.h"
#include "store/admin_settings.h"
#include "store/calendar.h"
#include "support/test_workspace.h"
#include "ui/app_context.h"

#include <gtest/gtest.h>
#include <string>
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
    ReportDialogs reportDialogs{prompter, t.ws().clock()};
    AppContext ctx{t.ws(), prompter, desktop, admin, &reportDialogs};
};

// A fixture of one WindowContext; the window under test is a member of the derived fixture.
class WindowTest : public ::testing::Test, public WindowContext {};

void ExpectMessage(const ShownMessage& shown, const QString& title, const QString& text,
                   MessageButtons buttons, MessageKind kind);

// `shown` reports a failed action: an error titled "Eroare" with OK, whose text is `action`,
// the advice for `kind` (none for Other) and, beneath, the engine's text holding `detail`.
void ExpectFailure(const ShownMessage& shown, const QString& action, StoreErrorKind kind,
                   const std::string& detail);

// Makes the next change of a file fail as a full disk would, while it lives; the changes
// after it (a rollback's) go through.
class FullDiskOnNextWrite {
public:
    FullDiskOnNextWrite();
    ~FullDiskOnNextWrite();
    FullDiskOnNextWrite(const FullDiskOnNextWrite&) = delete;
    FullDiskOnNextWrite& operator=(const FullDiskOnNextWrite&) = delete;

    bool fired() const { return m_fired; }

private:
    bool m_fired = false;
};

} // namespace brendok::test
