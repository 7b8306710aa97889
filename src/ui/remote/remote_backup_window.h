// The remote backup window (RemoteBackupWindow): log in to the backup service, confirm the
// account's e-mail address, change the password, send a copy of the data, and list, delete or bring
// back the copies kept there. Each button sends one request (remote/request_exchange.h) and acts on
// the answer; the panels of the window follow the account's state.
#pragma once

#include "remote/answer_reader.h"
#include "remote/request_exchange.h"
#include "remote/stored_backups.h"
#include "ui/app_context.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace brendok {

class RemoteBackupWindow : public QDialog {
    Q_OBJECT
public:
    RemoteBackupWindow(AppContext& ctx, remote::ExchangeSettings settings,
                       QWidget* parent = nullptr);
    // The settings of this workspace: its Temp folder and the service hosts of its program.
    static remote::ExchangeSettings SettingsFor(const Workspace& ws);

    // Shows the window modally with the login panel; `archive` (may be empty) is sent at once
    // after the login. True when a stored backup was restored: the program must end.
    bool ShowRemoteBackup(const QString& archive);
    // The same, without waiting (window tests).
    void prepare(const QString& archive);

    // Shows the login, code, account, backup and list panels after the mask's digits ("0"
    // hides, a missing digit counts as "0"), then fits and centres the window.
    void ShowPanels(const QString& mask);

    void logIn();
    void checkConfirmationCode();
    void emailPassword();
    void changePassword();
    void saveBackup();
    void listBackups();
    void leaveBackupList();
    void deleteSelectedBackup();
    void restoreSelectedBackup();

    // Where the note of a fresh backup and a new password come from; tests script them.
    // Nothing: cancelled.
    void setNoteAsker(std::function<std::optional<QString>()> ask) { m_askNote = std::move(ask); }
    void setPasswordAsker(std::function<std::optional<QString>()> ask) {
        m_askPassword = std::move(ask);
    }

    remote::RequestExchange& exchange() { return m_exchange; }
    bool restored() const { return m_restored; }
    const std::vector<remote::StoredBackup>& storedBackups() const { return m_backups; }
    QTableWidget* backupList() const { return m_list; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void buildControls();
    QFrame* buildLoginPanel();
    QFrame* buildCodePanel();
    QFrame* buildAccountPanel();
    QFrame* buildBackupPanel();
    QFrame* buildListPanel();
    QFrame* buildProgressPanel();

    // Writes and sends one request; the answer file when it came, after the failure message
    // otherwise. The window's controls are disabled meanwhile.
    std::optional<std::filesystem::path>
    request(const std::vector<std::string>& commands,
            const std::vector<std::filesystem::path>& files = {});
    // Reads the answer and shows the service's messages (and the reset button after a refused
    // password).
    remote::AnswerReport readAnswer(const std::filesystem::path& answer);
    bool sendBackup();
    std::string noteForBackup();
    void showBackups(int currentRow);
    void rememberOrForget(const std::string& email, const std::string& password);
    std::filesystem::path tempFile(const std::string& name) const;
    void finishStop();

    AppContext& m_ctx;
    remote::RequestExchange m_exchange;
    std::function<std::optional<QString>()> m_askNote;
    std::function<std::optional<QString>()> m_askPassword;
    QString m_archive;
    bool m_restored = false;
    std::vector<remote::StoredBackup> m_backups;

    std::vector<QFrame*> m_panels; // login, code, account, backup, list
    QFrame* m_progressPanel = nullptr;
    QLabel* m_progressText = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_pass = nullptr;
    QCheckBox* m_memoCheck = nullptr;
    QPushButton* m_loginB = nullptr;
    QPushButton* m_sendPassB = nullptr;
    QLineEdit* m_codConf = nullptr;
    QPushButton* m_checkCodB = nullptr;
    QLabel* m_accountEmail = nullptr;
    QPushButton* m_passChangeB = nullptr;
    QPushButton* m_saveBut = nullptr;
    QPushButton* m_loadBut = nullptr;
    QTableWidget* m_list = nullptr;
    QPushButton* m_loadSB = nullptr;
    QPushButton* m_delSB = nullptr;
    QPushButton* m_backBut = nullptr;
};

} // namespace brendok
