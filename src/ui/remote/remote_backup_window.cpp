/*
 * Builds the remote backup window and runs its conversation with the service, from login to
 * password change. A button's slot passes its commands to request(), which writes them to a file,
 * sends it through m_exchange and returns the answer's path; readAnswer() then shows the messages
 * and reports the account's state, from which the slot picks the panels to show. prepare() has to
 * reset the window before a showing, and logIn() has to set the account before other requests go
 * out. The Temp folder is shared by requests, answers and the list of copies.
 */
#include "ui/remote/remote_backup_window.h"

#include "platform/work_files.h"
#include "remote/answer_reader.h"
#include "remote/request_file.h"
#include "remote/saved_credentials.h"
#include "store/admin_settings.h"
#include "text/clean_text.h"
#include "text/contact_checks.h"
#include "ui/key_navigation.h"
#include "ui/remote/remote_panels.h"
#include "ui/show_errors.h"
#include "ui/utilities/password_dialog.h"
#include "ui/widget_text.h"
#include "utilities/service_hosts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace brendok {
namespace fs = std::filesystem;
namespace {

const QString kTransferTitle = QStringLiteral("Transmitere date");

} // namespace

// buildControls() comes before setProgress() because the callbacks use the label and bar it
// creates. They capture this, which is sound as long as m_exchange, their holder, is a member of
// the same window.
RemoteBackupWindow::RemoteBackupWindow(AppContext& ctx, remote::ExchangeSettings settings,
                                       QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_exchange(std::move(settings), this) {
    setObjectName(QStringLiteral("NetF"));
    setWindowTitle(QStringLiteral("Copie / Recupereaza date la Distanta"));
    buildControls();
    m_exchange.setProgress({[this](const QString& text, qint64 range) {
                                SetProgressStage(m_progressText, m_progressBar, text, range);
                            },
                            [this](qint64 position) { SetProgressAt(m_progressBar, position); }});
}

// Static, so that a caller can work out the settings before a window exists. The hosts are read
// once and serve both the address list and the download options.
remote::ExchangeSettings RemoteBackupWindow::SettingsFor(const Workspace& ws) {
    const ServiceHosts hosts = ReadServiceHosts(ws);
    remote::ExchangeSettings settings;
    settings.tempFolder = ws.paths().tempFolder;
    settings.addressesUrl = hosts.addresses;
    settings.download = DownloadOptionsFor(hosts);
    return settings;
}

void RemoteBackupWindow::buildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(3); // the panels and the margins fit in the 30 pixels FitPanels adds
    // The order is a contract: a panel's position here is its digit's position in the ShowPanels
    // mask, and logIn() reaches the login panel as m_panels[0].
    m_panels = {buildLoginPanel(), buildCodePanel(), buildAccountPanel(), buildBackupPanel(),
                buildListPanel()};
    for (QFrame* panel : m_panels)
        layout->addWidget(panel);
    // Kept out of m_panels, so neither the masks nor the disabling in request() touch it;
    // request() shows and hides it itself.
    m_progressPanel = buildProgressPanel();
    layout->addWidget(m_progressPanel);
    m_progressPanel->hide();
    // Enter in the fields and the check box moves on; Esc closes.
    InstallEnterEscNavigation(this);
}

QFrame* RemoteBackupWindow::buildLoginPanel() {
    auto* panel = NewPanel(this, "LoginPanel", "Contul dvs.:");
    m_email = AddPanelField(panel, "Email", "E-mail", 100);
    m_pass = AddPanelField(panel, "Pass", "Parola", 40);
    MakePasswordField(m_pass);
    m_memoCheck = new QCheckBox(QStringLiteral("Memoreaza-mi datele"), panel);
    m_memoCheck->setObjectName(QStringLiteral("MemoCheck"));
    panel->layout()->addWidget(m_memoCheck);
    m_loginB = AddPanelButton(panel, "LoginB", "Conectare la cont");
    m_sendPassB = AddPanelButton(panel, "SendPassB", "Trimte-mi parola pe email !");
    // Offered only after a refused password: readAnswer() shows it, while logIn() and
    // emailPassword() hide it again.
    m_sendPassB->hide();
    connect(m_loginB, &QPushButton::clicked, this, &RemoteBackupWindow::logIn);
    connect(m_sendPassB, &QPushButton::clicked, this, &RemoteBackupWindow::emailPassword);
    return panel;
}

QFrame* RemoteBackupWindow::buildCodePanel() {
    auto* panel = NewPanel(this, "CodePanel", "V-am trimis pe E-mail un cod de verificare!");
    // Eight characters fit, but checkConfirmationCode() accepts six at most.
    m_codConf = AddPanelField(panel, "CodConf", "Cod de verificare primit pe e-mail", 8);
    MakeDigitsField(m_codConf);
    m_checkCodB = AddPanelButton(panel, "CheckCodB", "Verifica Codul din e-mail");
    connect(m_checkCodB, &QPushButton::clicked, this, &RemoteBackupWindow::checkConfirmationCode);
    return panel;
}

QFrame* RemoteBackupWindow::buildAccountPanel() {
    auto* panel = NewPanel(this, "AccountPanel", "Contul dvs.");
    // Empty until logIn() fills in the address the service has answered for.
    m_accountEmail = AddPanelLabel(panel, "AccountEmail", "");
    AddPanelLabel(panel, "AccountPass", "Parola   XXXXXXX");
    m_passChangeB = AddPanelButton(panel, "PassChangeB", "Schimba Parola");
    connect(m_passChangeB, &QPushButton::clicked, this, &RemoteBackupWindow::changePassword);
    return panel;
}

QFrame* RemoteBackupWindow::buildBackupPanel() {
    auto* panel = NewPanel(this, "BackupPanel", "");
    m_saveBut = AddPanelButton(panel, "SaveBut", "Salveaza o copie a datelor");
    m_loadBut = AddPanelButton(panel, "LoadBut", "Incarca o salvare anterioara");
    connect(m_saveBut, &QPushButton::clicked, this, &RemoteBackupWindow::saveBackup);
    connect(m_loadBut, &QPushButton::clicked, this, &RemoteBackupWindow::listBackups);
    return panel;
}

QFrame* RemoteBackupWindow::buildListPanel() {
    auto* panel = NewPanel(this, "ListPanel", "");
    m_list = NewBackupGrid(panel);
    panel->layout()->addWidget(m_list);
    m_loadSB = AddPanelButton(panel, "LoadSB", "Incarca datele in program");
    m_delSB = AddPanelButton(panel, "DelSB", "Sterge salvarea");
    m_backBut = AddPanelButton(panel, "BackBut", "Inapoi");
    connect(m_loadSB, &QPushButton::clicked, this, &RemoteBackupWindow::restoreSelectedBackup);
    connect(m_delSB, &QPushButton::clicked, this, &RemoteBackupWindow::deleteSelectedBackup);
    connect(m_backBut, &QPushButton::clicked, this, &RemoteBackupWindow::leaveBackupList);
    return panel;
}

QFrame* RemoteBackupWindow::buildProgressPanel() {
    auto* panel = NewPanel(this, "ProgressPanel", "");
    m_progressText = AddPanelLabel(panel, "ProgressText", "");
    m_progressBar = new QProgressBar(panel);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setTextVisible(false);
    panel->layout()->addWidget(m_progressBar);
    return panel;
}

// Puts the window back to its starting state, since one window can be shown more than once. The
// archive is kept for logIn(), which sends it, and for sendBackup(), which picks its source by it.
void RemoteBackupWindow::prepare(const QString& archive) {
    m_archive = archive;
    m_restored = false;
    m_backups.clear();
    m_list->setRowCount(0);
    // Only the login panel. ShowPanels reads one digit for each of the five panels, so the sixth
    // digit has no effect.
    ShowPanels(QStringLiteral("100000"));
    const bool remembered = RemembersCredentials(m_ctx.ws);
    m_memoCheck->setChecked(remembered);
    // When nothing is remembered, the empty credentials also wipe what was typed at an earlier
    // showing.
    const RemoteCredentials saved =
        remembered ? ReadRememberedCredentials(m_ctx.ws) : RemoteCredentials{};
    m_email->setText(QString::fromStdString(saved.email));
    m_pass->setText(QString::fromStdString(saved.password));
    m_email->setFocus();
}

// exec() returns when the window is accepted or rejected. Only the list is cleared afterwards;
// m_restored must survive until it is returned.
bool RemoteBackupWindow::ShowRemoteBackup(const QString& archive) {
    prepare(archive);
    exec();
    m_backups.clear();
    m_list->setRowCount(0);
    return m_restored;
}

void RemoteBackupWindow::ShowPanels(const QString& mask) {
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        const auto at = static_cast<qsizetype>(i);
        // The length is tested before mask[at], which must not be read past the end. With "00101"
        // positions 2 and 4 are set: the account and list panels show and the other three hide.
        m_panels[i]->setVisible(at < mask.size() && mask[at] != QLatin1Char('0'));
    }
    FitPanels(this, m_panels, m_progressPanel);
}

// Ends a transfer that may still be running when the window is closed from its frame.
void RemoteBackupWindow::closeEvent(QCloseEvent* event) {
    m_exchange.stop();
    QDialog::closeEvent(event);
}

// Esc arrives here without a close event, so the exchange has to be stopped here as well. logIn()
// calls clearStop() before it sends anything again.
void RemoteBackupWindow::reject() {
    m_exchange.stop();
    QDialog::reject();
}

fs::path RemoteBackupWindow::tempFile(const std::string& name) const {
    return m_ctx.ws.paths().tempFolder / name;
}

// All slots send through here. An empty result means the user has already seen the reason, so
// callers simply return. A result only says that an answer came; whether the service agreed is for
// readAnswer() to tell.
std::optional<fs::path> RemoteBackupWindow::request(const std::vector<std::string>& commands,
                                                    const std::vector<fs::path>& files) {
    const fs::path file = TempFileName(m_ctx.ws.paths().tempFolder, "Comanda", "cmd");
    // An empty path from TempFileName is treated like a failed write, and nothing has been
    // disabled yet at this point.
    if (file.empty() || !remote::WriteRequestFile(file, commands, files)) {
        m_ctx.prompter.ask(kTransferTitle, {QString(), "Nu pot scrie pe harddisk!"},
                           MessageButton::Ok, MessageKind::Error);
        return std::nullopt;
    }
    std::vector<bool> enabled;
    for (QFrame* panel : m_panels) {
        // isEnabledTo(this) leaves out the window's own state. listBackups() disables the whole
        // window before calling, and isEnabled() would then record false for each panel and leave
        // them all disabled afterwards.
        enabled.push_back(panel->isEnabledTo(this));
        panel->setEnabled(false);
    }
    m_progressPanel->show();
    FitPanels(this, m_panels, m_progressPanel);
    // The size limit for the answer is chosen from the commands, so a new command has to be
    // considered in LargestAnswerFor too.
    auto answer = m_exchange.send(file, remote::LargestAnswerFor(commands));
    m_progressPanel->hide();
    // Each panel gets back the state it had, not simply "enabled": one that the caller had
    // disabled stays so.
    for (std::size_t i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setEnabled(enabled[i]);
    FitPanels(this, m_panels, m_progressPanel);
    if (!answer)
        m_ctx.prompter.ask(kTransferTitle, {QString(), m_exchange.errorText()}, MessageButton::Ok,
                           MessageKind::Error);
    return answer;
}

// Messages are shown one by one before the caller reacts, so they come ahead of its own error
// text. ReadAnswer is given the Temp folder, where showBackups() and restoreSelectedBackup() look
// for their files afterwards.
remote::AnswerReport RemoteBackupWindow::readAnswer(const fs::path& answer) {
    const remote::AnswerReport report = remote::ReadAnswer(answer, m_ctx.ws.paths().tempFolder);
    for (const std::string& message : report.messages)
        m_ctx.prompter.ask(QStringLiteral("Mesaj de la Server"),
                           {QString(), QString::fromStdString(message)}, MessageButton::Ok,
                           MessageKind::Information);
    if (report.passwordWrong)
        m_sendPassB->show();
    return report;
}

// The check box decides at the moment of the call: checked stores the pair, unchecked deletes what
// was stored.
void RemoteBackupWindow::rememberOrForget(const std::string& email, const std::string& password) {
    RunShowingErrors(m_ctx.prompter, QStringLiteral("Datele contului nu au fost memorate"), [&] {
        if (m_memoCheck->isChecked())
            RememberCredentials(m_ctx.ws, {email, password});
        else
            ForgetCredentials(m_ctx.ws);
    });
}

// Checks the fields locally, sets the account, asks for /INFO and chooses the next panels: none
// new for a refused password, the code panel for an unconfirmed address, the backup panel
// otherwise.
void RemoteBackupWindow::logIn() {
    m_exchange.clearStop();
    const std::string email = CleanText(m_email->text().toStdString());
    if (!IsValidEmail(email)) {
        m_ctx.prompter.ShowProblem(QStringLiteral("Email incorect!!"), m_email);
        return;
    }
    const std::string password = CleanText(m_pass->text().toStdString());
    if (password.empty()) {
        m_ctx.prompter.ShowProblem(QStringLiteral("Lipseste parola!!"), m_pass);
        return;
    }
    rememberOrForget(email, password);
    // The account stays in m_exchange, so this has to precede the first request; the later slots
    // rely on it.
    m_exchange.setAccount({email, password, m_ctx.admin.locality + "/" + CountyName(m_ctx.admin)});
    m_panels[0]->setEnabled(false);
    const auto answer = request({"/INFO"});
    // Needed although request() restores the panels: it found this one disabled and left it
    // disabled.
    m_panels[0]->setEnabled(true);
    if (!answer)
        return;
    m_codConf->setText(QStringLiteral("0"));
    // Hidden before readAnswer(), which shows it again if this password is refused too. The other
    // way round the button would vanish just when it is wanted.
    m_sendPassB->hide();
    const remote::AnswerReport read = readAnswer(*answer);
    if (read.passwordWrong) {
        m_ctx.prompter.ask(QStringLiteral("Conectare la server"),
                           {QString(), "Parola este incorecta!"}, MessageButton::Ok,
                           MessageKind::Error);
        return;
    }
    m_accountEmail->setText(QString::fromStdString(email));
    if (read.addressUnconfirmed) {
        // Code and account panels; the backup buttons stay hidden until the address is confirmed.
        ShowPanels(QStringLiteral("011000"));
        return;
    }
    ShowPanels(QStringLiteral("001100"));
    // An archive goes out without a further click. Success closes the window; after a failure the
    // account and backup panels remain, so the user can try again.
    if (!m_archive.isEmpty())
        saveBackup();
}

void RemoteBackupWindow::checkConfirmationCode() {
    const QString code = m_codConf->text().trimmed();
    if (code.size() >= 7) {
        m_ctx.prompter.ShowProblem(QStringLiteral("Cod incorect!"), m_codConf);
        return;
    }
    // Shorter codes are filled with zeros on the left: "123" becomes "000123", and the "0" that
    // logIn() puts in the field becomes "000000".
    const std::string sixDigits = code.rightJustified(6, QLatin1Char('0')).toStdString();
    // Both commands travel in one request, so the single answer also brings the account's state,
    // and addressUnconfirmed shows whether the code was accepted.
    const auto answer = request({"/CHECKCOD " + sixDigits, "/INFO"});
    if (!answer)
        return;
    const remote::AnswerReport read = readAnswer(*answer);
    if (read.passwordWrong || read.addressUnconfirmed) {
        m_ctx.prompter.ask(QStringLiteral("Verificare Cod"),
                           {QString(), "Codul introdus este incorect!"}, MessageButton::Ok,
                           MessageKind::Error);
        return;
    }
    ShowPanels(QStringLiteral("00110"));
}

void RemoteBackupWindow::emailPassword() {
    m_sendPassB->hide();
    // The report is not used; the call is made for the messages it shows.
    if (const auto answer = request({"/EMAIL_PASS"}))
        readAnswer(*answer);
}

void RemoteBackupWindow::changePassword() {
    std::optional<QString> typed;
    if (m_askPassword) {
        typed = m_askPassword();
    } else {
        PasswordDialog dialog(m_ctx, this);
        if (dialog.AskNewPassword())
            typed = dialog.newPassword();
    }
    // A cancelled dialog and an empty password both end here, before anything is sent.
    if (!typed || typed->isEmpty())
        return;
    const auto answer = request({"/SET_PASS " + typed->toStdString()});
    if (!answer || readAnswer(*answer).passwordWrong)
        return;
    // Later requests must carry the new password, and a remembered one must follow it.
    const std::string email = CleanText(m_email->text().toStdString());
    // The field is the source for the next logIn(), so it changes only once the service has taken
    // the new password.
    m_pass->setText(*typed);
    m_exchange.setAccount(
        {email, typed->toStdString(), m_ctx.admin.locality + "/" + CountyName(m_ctx.admin)});
    // Tested here because rememberOrForget() would otherwise go on to delete the stored data.
    if (m_memoCheck->isChecked())
        rememberOrForget(email, typed->toStdString());
}

} // namespace brendok
