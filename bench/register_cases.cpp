// The register window with 10,000 subscribers and a million debits: opening it (the four lists
// ready), moving to another subscriber, and one keystroke in the name filter. The real window
// runs on the offscreen platform; there is no native counterpart.
#include "cases.h"
#include "engine_ops.h"
#include "store/calendar.h"
#include "store/clock.h"
#include "store/schema.h"
#include "store/workspace.h"
#include "ui/app_context.h"
#include "ui/billing/charges_window.h"
#include "ui/desktop.h"
#include "ui/prompter.h"
#include "ui/subscribers/register_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

// A fixed day, so the windows see the same date whenever the cases are run.
const int kToday = DayNumber(2026, 12, 15);

// Answers Ok to every message at once and shows nothing, so no case stops to wait for a person.
class SilentPrompter : public Prompter {
public:
    MessageAnswer present(const Message&) override { return MessageAnswer::Ok; }
    void ShowProblem(const QString&, QWidget*) override {}
};

// Opens nothing and returns an empty choice from each file or folder dialog, so nothing outside
// the process is started.
class NoDesktop : public Desktop {
public:
    bool OpenDocument(const QString&) override { return false; }
    QString ChooseFolder(QWidget*, const QString&) override { return {}; }
    QString ChooseFileToOpen(QWidget*, const FileChoice&) override { return {}; }
    QString ChooseFileToSave(QWidget*, const FileChoice&) override { return {}; }
};

// The one holder of the application, shared by EnsureApplication, which fills it, and
// WindowCasesScope, which empties it.
std::unique_ptr<QApplication>& Application() {
    static std::unique_ptr<QApplication> app;
    return app;
}

// Creates the application on the first call and does nothing on later ones. QApplication keeps
// referring to argc and argv for its whole life, so they are static. The platform is set before it
// is built, and the final 0 keeps a value already in the environment.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "brendok_bench";
    static char* argv[] = {name, nullptr};
    if (Application())
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Application() = std::make_unique<QApplication>(argc, argv);
}

// A data folder with the scale data and the other tables, empty.
struct RegisterData {
    // The order of the members matters: they are destroyed from the last to the first, so the
    // workspace goes before the clock it was given, and the folder is removed at the very end.
    WorkFolder work;
    FixedClock clock{LocalTime{kToday, 9 * 3600}};
    SilentPrompter prompter;
    NoDesktop desktop;
    AdminSettings admin;
    // Optional because the workspace can be made only in the constructor's body, once the folders
    // and the copied tables are in place.
    std::optional<Workspace> ws;

    RegisterData(const ScaleData& data, const std::string& name) : work(data, name) {
        WorkspacePaths paths =
            WorkspacePaths::Standard(work.path() / "Program", work.path() / "Config");
        fs::create_directories(paths.machineFolder);
        // Only the parent is made here; the copy below creates the data folder itself.
        fs::create_directories(paths.dataFolder.parent_path());
        fs::copy(data.dbfFolder, paths.dataFolder);
        ws.emplace(paths, clock, "BENCH");
        CreateTables(*ws);
    }
    AppContext context() { return AppContext{*ws, prompter, desktop, admin}; }
};

using Clock = std::chrono::steady_clock;

// Opening on a workspace whose tables are not read yet (the first opening after a start),
// then again.
void Open(benchmark::State& state, const ScaleData& data) {
    // Qt needs the application before any widget is built. The data is declared ahead of the
    // windows, so it is also destroyed after them.
    EnsureApplication();
    RegisterData d(data, "register-open");
    AppContext ctx = d.context();
    ChargesWindow charges(ctx);
    RegisterWindow window(ctx, charges);
    window.setModalShowing(false);
    const auto first = Clock::now();
    window.ShowRegister();
    state.counters["first_ms"] = MillisecondsSince(first);
    window.closeLists();
    for (auto _ : state) {
        window.ShowRegister();
        // Closing the lists is kept out of the timing, so a round measures the opening alone.
        state.PauseTiming();
        window.closeLists();
        state.ResumeTiming();
    }
}

void Move(benchmark::State& state, const ScaleData& data) {
    EnsureApplication();
    RegisterData d(data, "register-move");
    AppContext ctx = d.context();
    ChargesWindow charges(ctx);
    RegisterWindow window(ctx, charges);
    window.setModalShowing(false);
    window.ShowRegister();
    QTableView* grid = window.subscribersGrid();
    const int rows = grid->model()->rowCount();
    std::vector<double> moves;
    int row = 0;
    for (auto _ : state) {
        // 997 has no factor in common with 10,000, so in a list of that length no row comes up
        // twice within the 200 moves: 997, 1994, and so on to 9970, then 967. Each move therefore
        // really changes the current row.
        row = (row + 997) % rows; // spread over the list
        const auto start = Clock::now();
        grid->setCurrentIndex(grid->model()->index(row, 1));
        moves.push_back(MillisecondsSince(start));
    }
    state.counters["median_ms"] = Median(moves);
    // The count belongs to the last subscriber visited, not to all of them.
    state.counters["debits"] = window.debitsGrid()->model()->rowCount();
}

void Keystroke(benchmark::State& state, const ScaleData& data) {
    EnsureApplication();
    RegisterData d(data, "register-filter");
    AppContext ctx = d.context();
    ChargesWindow charges(ctx);
    RegisterWindow window(ctx, charges);
    window.setModalShowing(false);
    window.ShowRegister();
    // Found by its Qt object name, so renaming the field in the window breaks this case.
    auto* name = window.findChild<QLineEdit*>("NumeP");
    // Typing and then deleting: neighbouring texts differ, also from the last back to the first,
    // because setText signals a change only when the text is new. Sixty rounds are ten full cycles
    // and end on the empty text, so the shown counter is read with an empty name filter.
    const QString typed[] = {"P", "PO", "POP", "PO", "P", ""};
    std::size_t next = 0;
    std::vector<double> keys;
    for (auto _ : state) {
        const auto start = Clock::now();
        name->setText(typed[next++ % std::size(typed)]);
        keys.push_back(MillisecondsSince(start));
    }
    state.counters["median_ms"] = Median(keys);
    state.counters["shown"] = window.shownCount();
}

} // namespace

// Destroys the application while main is still returning; left to the static holder, it would go
// only after main, during the clean-up of static objects.
WindowCasesScope::~WindowCasesScope() {
    Application().reset();
}

// Opening gets few rounds because each one brings up the whole window; moves and keystrokes get
// more, which gives their medians enough samples.
void RegisterRegisterCases(Fixture& fixture) {
    RegisterDataCase(fixture, CaseById("j_register_open").dbfName(), 5, Open);
    RegisterDataCase(fixture, CaseById("k_register_move").dbfName(), 200, Move);
    RegisterDataCase(fixture, CaseById("l_register_keystroke").dbfName(), 60, Keystroke);
}

} // namespace brendok::bench
