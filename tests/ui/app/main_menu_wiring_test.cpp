// Every item of the main window's menus opens something: the program's start attaches a
// handler to each leaf item, and the items are found through the menus themselves, so an item
// added to a menu but left unattached fails here instead of silently doing nothing.
#include "scripted_prompter.h"
#include "store/calendar.h"
#include "support/temp_folder.h"
#include "test_environment.h"
#include "ui/app/main_window.h"
#include "ui/app/startup_sequence.h"
#include "window_test_fixture.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brendok {
namespace {

// The leaf items of every menu of the window (submenus' own actions left out), by objectName.
std::vector<QAction*> LeafMenuItems(const MainWindow& window) {
    std::vector<QAction*> items;
    for (const QMenu* menu : window.findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->menu() == nullptr && !action->isSeparator())
                items.push_back(action);
    return items;
}

// The leaf items that have no handler: not one of the window's MenuActions, or not attached.
std::vector<std::string> UnattachedItems(const MainWindow& window) {
    std::vector<std::string> unattached;
    for (const QAction* action : LeafMenuItems(window)) {
        const std::optional<MenuAction> item = window.menuActionOf(action);
        if (!item || !window.isAttached(*item) || !action->isVisible())
            unattached.push_back(action->objectName().toStdString());
    }
    return unattached;
}

using MainMenuWiring = test::WindowTest;

TEST_F(MainMenuWiring, EveryLeafItemIsAnActionAndTriggersItsOwnHandler) {
    MainWindow window(ctx, "Lucru local.");
    EXPECT_EQ(UnattachedItems(window).size(), kMenuActionCount) << "nothing attached yet";
    std::vector<MenuAction> triggered;
    for (std::size_t i = 0; i < kMenuActionCount; ++i) {
        const auto item = static_cast<MenuAction>(i);
        window.attach(item, [&triggered, item] { triggered.push_back(item); });
    }
    EXPECT_EQ(UnattachedItems(window), std::vector<std::string>{});

    const std::vector<QAction*> leaves = LeafMenuItems(window);
    ASSERT_EQ(leaves.size(), kMenuActionCount) << "one leaf item for each MenuAction";
    for (QAction* action : leaves) {
        SCOPED_TRACE(action->objectName().toStdString());
        const std::optional<MenuAction> item = window.menuActionOf(action);
        ASSERT_TRUE(item.has_value());
        EXPECT_EQ(window.menuAction(*item), action);
        triggered.clear();
        action->trigger();
        EXPECT_EQ(triggered, std::vector<MenuAction>{*item});
    }
}

TEST_F(MainMenuWiring, AnItemLeftOutIsReported) {
    MainWindow window(ctx, "Lucru local.");
    for (std::size_t i = 0; i < kMenuActionCount; ++i)
        if (static_cast<MenuAction>(i) != MenuAction::Balance)
            window.attach(static_cast<MenuAction>(i), [] {});
    EXPECT_EQ(UnattachedItems(window), std::vector<std::string>{"Bilantanaliticsintetic1"});
}

TEST(MainMenuWiringAtStart, TheProgramAttachesEveryItemOfTheMainWindowsMenus) {
    test::TempFolder root;
    test::ScriptedPrompter prompter;
    test::FakeDesktop desktop;
    FixedClock clock{LocalTime{DayNumber(2024, 7, 15), 9 * 3600}};
    ProgramEnvironment env = test::TestEnvironment(root.path(), prompter, desktop, clock);
    std::optional<std::vector<std::string>> unattached;
    std::size_t leaves = 0;
    env.mainWindowShown = [&](MainWindow& w) {
        unattached = UnattachedItems(w);
        leaves = LeafMenuItems(w).size();
        w.close();
    };
    EXPECT_EQ(RunProgram(env), 0);
    ASSERT_TRUE(unattached.has_value()) << "the main window was not shown";
    EXPECT_EQ(*unattached, std::vector<std::string>{});
    EXPECT_EQ(leaves, kMenuActionCount);
}

} // namespace
} // namespace brendok
