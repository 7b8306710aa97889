// The main window (MainWindow): a strip of large buttons, today's date and a status bar. Only
// "Administrare" and "Iesire" show at first; the working buttons appear once the user has
// passed the administrator's password (or there is none). Windows that do not exist yet are
// attached later through handlers: their buttons do nothing and their menu items stay hidden
// until then ("Rapoarte" and "Utilitare" stay disabled while their menus show no item).
#pragma once

#include "app/access_control.h"
#include "ui/app_context.h"

#include <QIcon>
#include <QMainWindow>
#include <QMetaObject>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QToolButton;

namespace brendok {

class PasswordPrompt;

// The items of "Rapoarte" (with its "Centralizator Urmariri" submenu) and "Utilitare", in the
// order the menus show them. A handler is attached by one of these, never by a name, so a
// misspelt item cannot be passed over.
enum class MenuAction {
    SubscriberList,       // "Lista Abonati - Numar de persoane"
    CollectionsBordereau, // "Borderou Incasari"
    Balance,              // "Bilant analitic/sintetic"
    NoticeSummary,        // "Centralizator Instiintari de plata"
    SummonsSummary,       // "Centralizator Somatii/Titluri executorii"
    CollectionsByYear,    // "Centralizator incasari pe ani"
    BackupAndRestore,     // "Salvare / Incarcare baza de date"
    Suggestions,          // "Condica de sugestii"
    History,              // "Istoricul modificarii datelor"
};
inline constexpr std::size_t kMenuActionCount = 9;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // `workMode`: the second panel of the status bar ("Lucru local." ...).
    MainWindow(AppContext& ctx, const QString& workMode, QWidget* parent = nullptr);

    // Opens the administration window (modal). Null: "Administrare" only unlocks.
    void setShowAdministration(std::function<void()> show) { m_showAdministration = show; }
    // Asks the password; nothing when the prompt was closed. Null: the password prompt.
    void setPasswordAsker(std::function<std::optional<QString>()> ask) { m_askPassword = ask; }
    // Whether the data in use come from an opened backup archive.
    void setBackupArchiveOpen(bool open) { m_backupArchiveOpen = open; }
    // "Evidenta" and "Registru de casa".
    void setRegisterHandler(std::function<void()> open) { m_openRegister = open; }
    // The hidden buttons Button1 (the 2023 penalty settlement) and Button2 "Refa" (re-dating
    // the penalties); nothing shows them.
    void setSettlementHandlers(std::function<void()> settle, std::function<void()> redate) {
        m_settlePenalties = std::move(settle);
        m_redatePenalties = std::move(redate);
    }
    void setCashRegisterHandler(std::function<void()> open) { m_openCashRegister = open; }
    // "Executare silita": the collection campaigns.
    void setCampaignHandler(std::function<void()> open) { m_openCampaigns = std::move(open); }
    // Connects what a menu item opens to its QAction, replacing an earlier handler, and shows
    // the item.
    void attach(MenuAction item, std::function<void()> handler);
    // The item's QAction; its objectName is the item's old name ("Rap1", "CenIns", "SaveB" ...).
    QAction* menuAction(MenuAction item) const;
    bool isAttached(MenuAction item) const;
    // The item `action` stands for; nothing for a submenu's own action or an action no item has.
    std::optional<MenuAction> menuActionOf(const QAction* action) const;

    // One session of the program: sets the width and today's date, writes "Pornire program"
    // to the history, runs the monthly debits (null: skipped), shows the window modally until
    // it closes and writes "Inchidere Program.". Returns whether the user asked to save the
    // data on exit.
    bool run(const std::function<void()>& monthlyDebits);
    // Width and today's date (part of run()).
    void prepare();
    // "Administrare" and "Evidenta", as their buttons do.
    void pressAdministration();
    void openRegister();

    bool administratorUnlocked() const { return m_access.administratorUnlocked(); }
    // Set when the user chose to save today's data (or keep an archive's changes) on closing.
    bool saveOnExit() const { return m_saveOnExit; }
    // Whether the backup taken on closing can be made; until it can, closing does not offer it
    // (a "yes" would promise a copy that is never made).
    void setExitBackupAvailable(bool available) { m_exitBackupAvailable = available; }
    // Closes at once: connecting to or disconnecting from the server needs a new start.
    void closeWithoutQuestions();

signals:
    // The window closed (any way); the run waits for this.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& caption, const QIcon& icon);
    void buildMenus();
    void fitToScreen();
    void showUnlocked();
    void openAdministration();
    std::optional<QString> askPassword();
    bool mayClose();
    MessageAnswer askKeepOpen(const QString& title, const QStringList& lines);

    AppContext& m_ctx;
    AccessControl m_access;
    std::function<void()> m_showAdministration;
    std::function<std::optional<QString>()> m_askPassword;
    std::function<void()> m_openRegister;
    std::function<void()> m_openCashRegister;
    std::function<void()> m_openCampaigns;
    std::function<void()> m_settlePenalties;
    std::function<void()> m_redatePenalties;
    bool m_backupArchiveOpen = false;
    bool m_saveOnExit = false;
    bool m_exitBackupAvailable = false;
    bool m_withoutQuestions = false;

    QIcon m_lockedIcon;
    QIcon m_unlockedIcon;
    QToolButton* m_register = nullptr;
    QToolButton* m_cashRegister = nullptr;
    QToolButton* m_campaigns = nullptr;
    QToolButton* m_reports = nullptr;
    QToolButton* m_utilities = nullptr;
    QToolButton* m_administration = nullptr;
    QToolButton* m_exit = nullptr;
    QMenu* m_reportsMenu = nullptr;
    QMenu* m_utilitiesMenu = nullptr;
    QMenu* m_followUpMenu = nullptr;
    std::array<QAction*, kMenuActionCount> m_menuActions{};
    std::array<QMetaObject::Connection, kMenuActionCount> m_menuHandlers;
    QLabel* m_today = nullptr;
    PasswordPrompt* m_prompt = nullptr;
};

} // namespace brendok
