// The start-up sequence, in its order.
#include "ui/app/startup_sequence.h"

#include "app/data_folder_upkeep.h"
#include "app/file_association.h"
#include "app/run_folders.h"
#include "app/startup.h"
#include "billing/debit_run.h"
#include "billing/penalties_2023.h"
#include "platform/work_files.h"
#include "store/admin_settings.h"
#include "ui/app/admin_window.h"
#include "ui/app/exit_backup.h"
#include "ui/app/main_window.h"
#include "ui/app/opened_archive.h"
#include "ui/app/program_updates.h"
#include "ui/app/startup_window.h"
#include "ui/app_context.h"
#include "ui/backup/backup_window.h"
#include "ui/billing/charges_window.h"
#include "ui/cash/cash_register_window.h"
#include "ui/document_viewer.h"
#include "ui/enforcement/campaign_window.h"
#include "ui/progress_scope.h"
#include "ui/prompter.h"
#include "ui/remote/remote_backup_window.h"
#include "ui/reports/report_menu.h"
#include "ui/show_errors.h"
#include "ui/subscribers/register_window.h"
#include "ui/utilities/history_window.h"
#include "ui/utilities/suggestions_window.h"
#include "ui/widget_text.h"

#include <QEventLoop>
#include <QTimer>
#include <optional>

namespace brendok {

namespace {

// Takes away the program folder's Temp and TEMPORAR when the run ends, however it ends, unless
// another workstation still works in them.
class WorkFolderCleanUp {
public:
    explicit WorkFolderCleanUp(std::filesystem::path programFolder)
        : m_programFolder(std::move(programFolder)) {}
    // Runs on a normal return and also while an exception unwinds the run.
    ~WorkFolderCleanUp() { CleanUpWorkFolders(m_programFolder); }
    // A copy would clean the folders when it died, while the run might still be using them.
    WorkFolderCleanUp(const WorkFolderCleanUp&) = delete;
    WorkFolderCleanUp& operator=(const WorkFolderCleanUp&) = delete;

private:
    std::filesystem::path m_programFolder;
};

// Runs an event loop instead of sleeping, so the start window is painted during the delay.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Only informs: the caller carries on with the start after the message.
void ReportNetworkProblem(Prompter& prompter, const std::string& folder) {
    prompter.ask(QStringLiteral("Conectare server"),
                 {QStringLiteral("Baza de date ") + Q(folder),
                  "NU este accesibila sau este incompleta!",
                  "Verificati conexiunea si baza si reporniti programul!"},
                 MessageButton::Ok, MessageKind::Error);
}

void ReportPackProblems(Prompter& prompter, const PackReport& pack) {
    // A clean pack stays silent; otherwise all the problems go into one message, a line each.
    if (pack.problems.empty())
        return;
    QStringList lines = {QString(), QStringLiteral("Nu am putut compacta:")};
    for (const std::string& problem : pack.problems)
        lines << Q(problem);
    prompter.ask(QStringLiteral("Compactare tabele"), lines, MessageButton::Ok, MessageKind::Error);
}

// The debits that fell due since the last start, under the progress pop-up. An error is shown
// and the main window opens all the same.
void RunDebitsOfTheMonth(AppContext& ctx) {
    // The progress scope lives inside the callback, so an exception destroys it before
    // RunShowingErrors deals with the error.
    RunShowingErrors(ctx.prompter, "Debitarea lunara nu a fost facuta", [&] {
        ProgressScope progress(QStringLiteral("Adaug debite pe luna curenta..."));
        RunMonthlyDebits(ctx.ws, progress.callback());
    });
}

// The handlers keep a reference to ctx, so ctx must outlive the window; RunOnDataFolder declares
// it first for this. The two act summaries share one function, true choosing the notices and false
// the summonses.
void AttachReports(MainWindow& window, AppContext& ctx) {
    window.attach(MenuAction::SubscriberList, [&ctx] { ShowSubscriberList(ctx); });
    window.attach(MenuAction::CollectionsBordereau, [&ctx] { ShowCollectionsBordereau(ctx); });
    window.attach(MenuAction::Balance, [&ctx] { ShowBalance(ctx); });
    window.attach(MenuAction::NoticeSummary, [&ctx] { ShowActSummary(ctx, true); });
    window.attach(MenuAction::SummonsSummary, [&ctx] { ShowActSummary(ctx, false); });
    window.attach(MenuAction::CollectionsByYear, [&ctx] { ShowCollectionsByYear(ctx); });
}

void SettlePenalties(AppContext& ctx) {
    // A folder of its own: the list is a new table, which must not exist before.
    const auto folder = MakeWorkFolder(ctx.ws.paths().tempFolder, "Penalitati");
    // Without a work folder the settlement is not started, so no penalties are touched.
    if (folder.empty())
        return;
    const auto list = folder / "Pen20.dbf";
    SettlementResult result;
    const bool settled =
        RunShowingErrors(ctx.prompter, "Reglarea penalitatilor nu a fost facuta", [&] {
            ProgressScope progress;
            result = SettlePenalties2023(ctx.ws, list, progress.hooks());
        });
    // The list is opened only after a settlement that went through, and after the progress scope
    // has ended. A failed one leaves result empty.
    if (settled)
        OpenDocumentFile(ctx.desktop, result.list);
}

void RedatePenaltiesOfCharges(AppContext& ctx) {
    RunShowingErrors(ctx.prompter, "Datele penalitatilor nu au fost refacute", [&] {
        ProgressScope progress;
        RedatePenalties(ctx.ws, progress.hooks());
    });
}

// From the settled data folder to the end of the main window.
int RunOnDataFolder(const ProgramEnvironment& env, const UpdateEnvironment& updates,
                    const WorkspacePaths& paths, StartupWindow& startWindow,
                    const OpenedArchive* opened) {
    // The order of the locals below matters: windows and handlers hold references to objects
    // declared above them, and C++ destroys them in reverse order.
    Workspace ws(paths, *env.clock, env.historyUser);
    AdminSettings admin;
    // Made now, so they propose today at first and what was chosen last afterwards.
    ReportDialogs reportDialogs(*env.prompter, ws.clock());
    AppContext ctx{ws, *env.prompter, *env.desktop, admin, &reportDialogs};
    // Stays null until the main window is built further down. The administration window is made
    // earlier, so its endProgram hook has to test the pointer.
    MainWindow* mainWindow = nullptr;
    ChargesWindow chargesWindow(ctx);
    AdminWindowHooks adminHooks;
    adminHooks.openCharges = [&] { chargesWindow.ShowCharges(); };
    adminHooks.endProgram = [&] {
        if (mainWindow != nullptr)
            mainWindow->closeWithoutQuestions();
    };
    AdminWindow adminWindow(ctx, adminHooks);
    adminWindow.LoadSettings();
    // Made now, so its day starts at today and keeps the last one chosen for the whole run.
    CashRegisterWindow cashWindow(ctx);

    startWindow.setStatus(QStringLiteral("Verific baza de date ..."));
    startWindow.setPosition(0);
    UpkeepHooks upkeep;
    // The bar gets its range when packing begins and then moves one step per afterTable call, so
    // the maximum has to keep up with the number of tables reported.
    upkeep.beforePack = [&] { startWindow.setMaximum(9); };
    upkeep.afterTable = [&] { startWindow.step(); };
    // The folder is put in order before the main window exists and before the monthly debits run.
    // Pack problems and the template notice are shown, but neither stops the start.
    const UpkeepReport report = PrepareDataFolder(ws, upkeep);
    ReportPackProblems(*env.prompter, report.pack);
    if (!report.olderTemplateNotice.empty())
        env.prompter->ask(QStringLiteral("Model Chitanta"),
                          QStringList{QString()} + Q(report.olderTemplateNotice), MessageButton::Ok,
                          MessageKind::Warning);

    // An opened archive's text takes the place of the usual work mode in the status bar.
    MainWindow window(ctx, opened != nullptr ? opened->workModeText() : Q(WorkModeText(paths)));
    mainWindow = &window;
    window.setBackupArchiveOpen(opened != nullptr);
    window.setExitBackupAvailable(true);
    BackupWindow backupWindow(ctx);
    backupWindow.setWorkingOnArchive(opened != nullptr);
    RemoteBackupWindow remoteWindow(ctx, RemoteBackupWindow::SettingsFor(ws));
    // The backup window reaches the remote one only through this handler, which borrows
    // remoteWindow; both live until this function returns.
    backupWindow.setRemoteHandler(
        [&](const QString& archive) { return remoteWindow.ShowRemoteBackup(archive); });
    HistoryWindow historyWindow(ctx);
    window.attach(MenuAction::History, [&] { historyWindow.ShowHistory(); });
    SuggestionsWindow suggestionsWindow(ctx);
    window.attach(MenuAction::Suggestions, [&] { suggestionsWindow.ShowSuggestions(); });
    window.attach(MenuAction::BackupAndRestore, [&] {
        // Replaced data: the run ends without a question and without a backup of them.
        if (backupWindow.ShowBackupWindow())
            window.closeWithoutQuestions();
    });
    window.setShowAdministration([&] { adminWindow.ShowAdministration(); });
    RegisterWindow registerWindow(ctx, chargesWindow);
    window.setRegisterHandler([&] { registerWindow.ShowRegister(); });
    window.setCashRegisterHandler([&] { cashWindow.ShowCashRegister(); });
    CampaignWindow campaignWindow(ctx);
    window.setCampaignHandler([&] { campaignWindow.ShowCampaigns(); });
    window.setSettlementHandlers([&] { SettlePenalties(ctx); },
                                 [&] { RedatePenaltiesOfCharges(ctx); });
    AttachReports(window, ctx);
    // Comes after LoadSettings because the updater's arguments include the county and locality.
    // With an opened archive, paths.programFolder is the archive's working folder, so the updater
    // is written there, while updates still names the real program folder.
    StartUpdater(updates, paths.programFolder, admin);
    // Hidden, not destroyed: RunProgram owns the start window.
    startWindow.hide();
    // Blocks until the main window closes. The debits run inside this call, so the start of the
    // program is already in the history when they are made.
    const bool saveOnExit = window.run([&] {
        RunDebitsOfTheMonth(ctx);
        // Queued now, it runs once the window is up (the debit run processes events too).
        if (env.mainWindowShown)
            QTimer::singleShot(0, &window, [&] { env.mainWindowShown(window); });
    });
    // Done while the workspace and the archive's working folder still exist. An empty path means
    // that the run used no opened archive.
    if (saveOnExit)
        SaveOnExit(ctx, opened != nullptr ? opened->archive() : std::filesystem::path());
    return 0;
}

} // namespace

// Settles the folders, hands over to a newer version if there is one, chooses the data to work on
// and then runs the main window. Returns 0 after a normal run or a hand-over, and 1 when no
// program folder can be written, the named archive cannot be opened or an exception gets this far.
int RunProgram(const ProgramEnvironment& env) {
    const std::filesystem::path executableFolder = env.executable.parent_path();
    const std::filesystem::path programFolder =
        ChooseProgramFolder(executableFolder, env.perUserFolder);
    // Checked before the start window appears, as no later step can work without a program folder.
    if (programFolder.empty()) {
        env.prompter->ask(
            QStringLiteral("Pornire program"),
            {QString(), QStringLiteral("Nu pot scrie in ") + Q(executableFolder.string()) + " !"},
            MessageButton::Ok, MessageKind::Error);
        return 1;
    }
    StartupWindow startWindow;
    startWindow.show();
    Wait(env.startDelayMs);
    try {
        WorkspacePaths paths = SettleFolders(programFolder, env.machineFolder);
        WriteVersionStamps(paths);
        // Keeps the installation's program folder, which an opened archive does not change later,
        // unlike the one in paths.
        const UpdateEnvironment updates{env.executable, programFolder,
                                        InstallKindOf(executableFolder, programFolder),
                                        env.updaterProgram, env.launcher};
        // Has to stay above cleanUp: once that object exists, this return would clear work folders
        // the new version may already be using.
        if (HandOverToNewVersion(updates, *env.prompter))
            return 0; // the new version carries on; nothing of this run is cleaned up
        // Declared before work and opened, so it is destroyed after them and the shared folders
        // are cleaned last. It takes programFolder, not paths.programFolder, which an archive
        // replaces.
        const WorkFolderCleanUp cleanUp(programFolder);
        const RunWorkFolder work(paths);
        std::optional<OpenedArchive> opened;
        // Three cases: an existing mai.bdk is opened, an existing nota.txt changes nothing and
        // skips the registration, and a missing file or no argument leads to the registration.
        if (OpenedArchive::NamesFile(env.firstArgument)) {
            // Any other file is passed over, as if none had been named.
            if (const auto archive = OpenedArchive::Named(env.firstArgument)) {
                opened = OpenedArchive::Open(*archive, programFolder, *env.prompter);
                // Open has already told the user why, so the run ends without a second message and
                // never falls back to the normal data.
                if (!opened)
                    return 1;
                // Must come before RunOnDataFolder, which builds its workspace from paths.
                opened->applyTo(paths);
            }
        } else {
            try {
                RegisterBackupType(env.dataHome, env.executable);
            } catch (const std::exception&) {
                // The program works without the association.
            }
        }
        // An opened archive brings its own data folder, so the network folder is settled only for
        // a run without one.
        if (!opened) {
            if (const auto problem = SettleNetworkFolder(paths))
                ReportNetworkProblem(*env.prompter, *problem);
        }
        // The pointer refers to the local opened, which stays alive for the whole call and keeps
        // the working folder with it.
        return RunOnDataFolder(env, updates, paths, startWindow, opened ? &*opened : nullptr);
    } catch (const std::exception& e) {
        // By now the objects made inside the try block are destroyed, so the work folders are
        // cleaned up before this message is shown.
        env.prompter->present(FailureMessage("Programul nu a putut porni", e));
        return 1;
    }
}

} // namespace brendok
