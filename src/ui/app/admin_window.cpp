// The administration window.
#include "ui/app/admin_window.h"

#include "app/access_control.h"
#include "store/column_widths.h"
#include "ui/document_viewer.h"
#include "ui/key_navigation.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace brendok {

namespace {

const QString kPasswordNotChanged = QStringLiteral("Parola nu a fost schimbata");

// Capitals as the user types, so what is stored never needs converting.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The line edit calls this on each edit and takes over the changed text and cursor. It answers
    // Acceptable in every case, so it converts what is typed and refuses nothing.
    State validate(QString& input, int& pos) const override {
        const QString upper = input.toUpper();
        // Capitals can be longer than the small letters: "ß" becomes "SS", so the cursor must move
        // on by one to stay behind the same character.
        pos += static_cast<int>(upper.size() - input.size());
        input = upper;
        return Acceptable;
    }
};

// The validator is made a child of the edit, because setValidator does not take ownership; the two
// are deleted together.
QLineEdit* UpperCaseEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new UpperCaseValidator(edit));
    return edit;
}

// Digits only, with one constant giving both the length limit and the pattern, so they cannot
// drift apart. The pattern starts at {0, so an empty field is accepted too and the user can clear
// it before typing a new number.
QLineEdit* NumberEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(kDocnrDigits);
    const QString digits = QStringLiteral("[0-9]{0,%1}").arg(kDocnrDigits);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), edit));
    return edit;
}

// Both password fields come from here and so share one length limit. An overlong text pasted into
// both is cut at the same place in each, and the two still compare equal.
QLineEdit* PasswordEdit(const char* name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(32);
    return edit;
}

// The parent must not be null: its style supplies the icon. The tip is read as UTF-8.
QToolButton* PictureButton(const char* name, QStyle::StandardPixmap icon, const char* tip,
                           QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(QString::fromUtf8(tip));
    // Picture buttons are clicked with the mouse only; Tab and Enter pass them by.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A label rather than an edit: the path changes through the folder buttons, but can still be
// selected with the mouse and copied.
QLabel* FolderLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The order of the steps matters. The hooks are in place before buildControls reads them,
// buildControls makes the button that buildTemplatesMenu connects to, and showSettings needs the
// fields to exist. The numbering fields stay empty until ShowAdministration fills them.
AdminWindow::AdminWindow(AppContext& ctx, AdminWindowHooks hooks, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("TForm4"));
    setWindowTitle(QStringLiteral("Administrare program"));
    buildControls();
    buildTemplatesMenu();
    showSettings();
}

// Makes the widgets first, then the layouts, then the tab order and the connections, since each
// stage uses pointers made in the one before. Widgets belong to the window or to their group box,
// so nothing here is deleted by hand. Controls used by other methods are kept in members; the rest
// stay local.
void AdminWindow::buildControls() {
    auto* top = new QFormLayout;
    m_unitName = UpperCaseEdit("UnitateE", this);
    m_county = new QComboBox(this);
    m_county->setObjectName(QStringLiteral("JudetC"));
    // The position in this list is the county's number in the settings: showSettings selects by it
    // and save() reads it back. Sorting or filtering the entries here alone would make stored
    // numbers point to other counties.
    for (const std::string& county : Counties())
        m_county->addItem(Q(county));
    m_locality = UpperCaseEdit("Localit", this);
    top->addRow(QStringLiteral("Denumirea unitatii"), m_unitName);
    top->addRow(QStringLiteral("Judetul"), m_county);
    top->addRow(QStringLiteral("Localitatea"), m_locality);

    auto* numbering = new QGroupBox(QStringLiteral("Numerotare automata acte:"), this);
    auto* numberingForm = new QFormLayout(numbering);
    m_series = UpperCaseEdit("DocSeria", numbering);
    // Typing stops at the width constant of the series, so the user sees the limit while typing
    // and not after saving.
    m_series->setMaxLength(kDocseriaWidth);
    m_receiptNumber = NumberEdit("DocNr", numbering);
    m_noteNumber = NumberEdit("NCNr", numbering);
    numberingForm->addRow(QStringLiteral("Urmeaza Chitanta Seria"), m_series);
    numberingForm->addRow(QStringLiteral("Numarul"), m_receiptNumber);
    numberingForm->addRow(QStringLiteral("Nota Contabila nr."), m_noteNumber);

    m_receiptsAsPdf = new QCheckBox(QStringLiteral("Listeaza Chitanta in format PDF"), this);
    m_receiptsAsPdf->setObjectName(QStringLiteral("ChitPDF"));

    auto* folders = new QGridLayout;
    m_serverFolder = FolderLabel("CaleServer", this);
    auto* modiCale =
        PictureButton("ModiCaleB", QStyle::SP_DirOpenIcon, "Modificare cale server.", this);
    auto* delCale =
        PictureButton("DelCaleB", QStyle::SP_TrashIcon, "Stergere cale server. Lucru local.", this);
    m_autoSaveFolder = FolderLabel("CaleSalvari", this);
    auto* modiSave = PictureButton("ModiSaveB", QStyle::SP_DirOpenIcon,
                                   "Modificare cale salvari automate.", this);
    auto* delSave =
        PictureButton("DelSaveB", QStyle::SP_TrashIcon, "Stergere cale salvari automate.", this);
    folders->addWidget(new QLabel(QStringLiteral("Cale Server :"), this), 0, 0);
    folders->addWidget(m_serverFolder, 0, 1);
    folders->addWidget(modiCale, 0, 2);
    folders->addWidget(delCale, 0, 3);
    folders->addWidget(new QLabel(QStringLiteral("Cale Salvari :"), this), 1, 0);
    folders->addWidget(m_autoSaveFolder, 1, 1);
    folders->addWidget(modiSave, 1, 2);
    folders->addWidget(delSave, 1, 3);
    // The path column takes all the spare width, which keeps the two picture buttons together at
    // the right edge.
    folders->setColumnStretch(1, 1);

    auto* password = new QGroupBox(QStringLiteral(" Schimbare parola  "), this);
    auto* passwordForm = new QFormLayout(password);
    m_password = PasswordEdit("Edit1", password);
    m_passwordAgain = PasswordEdit("Edit2", password);
    m_changePassword = new QPushButton(QStringLiteral("&Schimba parola"), password);
    m_changePassword->setObjectName(QStringLiteral("MemoPassB"));
    passwordForm->addRow(QStringLiteral("Parola noua"), m_password);
    passwordForm->addRow(QStringLiteral("Inca odata"), m_passwordAgain);
    passwordForm->addRow(m_changePassword);

    auto* charges = new QPushButton(QStringLiteral("Definire Conturi"), this);
    charges->setObjectName(QStringLiteral("ContB"));
    // Without a hook there is nothing to open, so the button is greyed out.
    charges->setEnabled(static_cast<bool>(m_hooks.openCharges));
    m_templates = new QPushButton(QStringLiteral("Modele de Listare"), this);
    m_templates->setObjectName(QStringLiteral("ModListB"));
    auto* saveButton = new QPushButton(QStringLiteral("&Memoreaza"), this);
    saveButton->setObjectName(QStringLiteral("SaveBut"));
    auto* closeButton = new QPushButton(QStringLiteral("&Renunt"), this);
    closeButton->setObjectName(QStringLiteral("CloseBut"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(charges);
    buttons->addWidget(m_templates);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);

    // Passing the window here installs this as its layout. The nested layouts added below become
    // its children and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(numbering);
    layout->addWidget(m_receiptsAsPdf);
    layout->addLayout(folders);
    layout->addWidget(password);
    layout->addLayout(buttons);

    // Enter walks the fields in this order; Enter on a button presses it.
    QWidget* order[] = {m_unitName,      m_county,         m_locality,      m_series,
                        m_receiptNumber, m_noteNumber,     m_receiptsAsPdf, m_password,
                        m_passwordAgain, m_changePassword, charges,         m_templates,
                        saveButton,      closeButton};
    // Each call links one neighbour to the next, so the loop starts at 1: fourteen entries need
    // thirteen links. A new field has to be put into the array at its place to join the chain.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    InstallEnterEscNavigation(this);
    SetEnterPresses(m_passwordAgain, m_changePassword);
    // The navigation leaves Enter to buttons and check boxes; this check box moves on too.
    m_receiptsAsPdf->installEventFilter(this);

    connect(m_changePassword, &QPushButton::clicked, this, &AdminWindow::changePassword);
    connect(modiCale, &QToolButton::clicked, this, &AdminWindow::connectToServer);
    connect(delCale, &QToolButton::clicked, this, &AdminWindow::disconnectFromServer);
    connect(modiSave, &QToolButton::clicked, this, &AdminWindow::chooseAutoSaveFolder);
    connect(delSave, &QToolButton::clicked, this, &AdminWindow::switchOffAutoSave);
    // The hook is tested again although the button is disabled without one, so an empty hook is
    // not called whatever state the button is in.
    connect(charges, &QPushButton::clicked, this, [this] {
        if (m_hooks.openCharges)
            m_hooks.openCharges();
    });
    connect(saveButton, &QPushButton::clicked, this, &AdminWindow::save);
    // Closing this way skips save(), so typed settings are dropped. A folder or password changed
    // through its own button was stored at that moment and stays changed.
    connect(closeButton, &QPushButton::clicked, this, &AdminWindow::reject);
}

// Builds one submenu for each template, with an action to edit it and one to restore it. The
// object names are numbered from 1 in list order, so the first template gets "Modificare1" and
// "Refa1"; reordering the list renumbers them.
void AdminWindow::buildTemplatesMenu() {
    m_templatesMenu = new QMenu(this);
    m_templatesMenu->setObjectName(QStringLiteral("PopupMenu1"));
    int n = 0;
    for (const AdminTemplate& t : AdminTemplates()) {
        ++n;
        QMenu* sub = m_templatesMenu->addMenu(QString::fromUtf8(t.menuTitle));
        QAction* edit = sub->addAction(QStringLiteral("Modifica Modelul"));
        edit->setObjectName(QStringLiteral("Modificare%1").arg(n));
        QAction* restore = sub->addAction(QStringLiteral("Refa Modelul initial"));
        restore->setObjectName(QStringLiteral("Refa%1").arg(n));
        // The template is captured by value, because the action fires long after the loop variable
        // is gone.
        connect(edit, &QAction::triggered, this, [this, t] { editTemplate(t); });
        connect(restore, &QAction::triggered, this, [this, t] { restoreTemplate(t); });
    }
    // The point (0, height) is the button's lower left corner, turned into screen coordinates, so
    // the menu drops down right under the button. popup() returns at once; the chosen action runs
    // later through its own connection.
    connect(m_templates, &QPushButton::clicked, this, [this] {
        m_templatesMenu->popup(m_templates->mapToGlobal(QPoint(0, m_templates->height())));
    });
}

// Copies the settings held in memory into the fields and reads nothing from storage. It overwrites
// whatever is typed there. The numbering and password fields are not touched.
void AdminWindow::showSettings() {
    const AdminSettings& a = m_ctx.admin;
    m_unitName->setText(Q(a.unitName));
    m_county->setCurrentIndex(a.county);
    m_locality->setText(Q(a.locality));
    m_receiptsAsPdf->setChecked(a.receiptsAsPdf);
    m_serverFolder->setText(Q(a.serverFolder));
    m_autoSaveFolder->setText(Q(a.autoSaveFolder));
}

// Replaces the settings shared through the context and then refreshes the fields, so the window
// does not go on showing the earlier ones.
void AdminWindow::LoadSettings(const std::vector<std::filesystem::path>& autoSaveCandidates) {
    // The namespace must be spelled out: inside the class, the plain name finds the member
    // functions and hides the free function.
    m_ctx.admin = brendok::LoadSettings(m_ctx.ws, autoSaveCandidates);
    showSettings();
}

void AdminWindow::LoadSettings() {
    LoadSettings(AutoSaveFolderCandidates());
}

// The same window object is shown again and again, so all its fields are reset before it appears.
// Settings come from memory, while the document numbers are read anew each time.
void AdminWindow::ShowAdministration() {
    // What was typed and not saved last time is not kept.
    showSettings();
    m_password->clear();
    m_passwordAgain->clear();
    // Keeps the numbers as they stood when the window opened. save() passes them on beside the
    // typed ones, so m_shown must not be updated while the user types.
    m_shown = ReadDocumentNumbering(m_ctx.ws);
    m_series->setText(Q(m_shown.receiptSeries));
    m_receiptNumber->setText(Q(m_shown.receiptNumber));
    m_noteNumber->setText(Q(m_shown.noteNumber));
    m_unitName->setFocus();
    // exec() returns after the window is closed, show() at once; a caller that needs the result of
    // the editing can count on it only in the modal case. activateWindow() brings forward a window
    // that was already open.
    if (m_modalShowing) {
        exec();
    } else {
        show();
        activateWindow();
    }
}

// Does nothing when the unit has a name. Otherwise it asks, and any answer but Yes leaves the name
// missing, so a caller cannot assume that it is filled in afterwards.
void AdminWindow::CheckUnitName() {
    if (!UnitNameMissing(m_ctx.admin))
        return;
    const QStringList lines = {
        QStringLiteral("Nu ati completat denumirea unitatii la Administrare!"),
        QStringLiteral("Doriti sa o completati acum?")};
    if (m_ctx.prompter.ask(QStringLiteral("Atentionare"), lines, kYesNo, MessageKind::Warning) ==
        MessageAnswer::Yes)
        ShowAdministration();
}

// Qt runs the filter installed last first, so this one sees the key before filters put on the
// check box earlier. Other objects and keys go to the base class.
bool AdminWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad; both must be tested
        // for them to act alike.
        if (watched == m_receiptsAsPdf && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // The next control in the tab order is the first password field. Returning true ends
            // the handling of the key here, so the check box does not get it as well.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Gathers the fields into one form and stores them in a single call. The folders and the password
// are not part of it, as their buttons store them directly.
void AdminWindow::save() {
    AdminForm form;
    form.unitName = m_unitName->text().toStdString();
    form.locality = m_locality->text().toStdString();
    form.county = m_county->currentIndex();
    form.receiptsAsPdf = m_receiptsAsPdf->isChecked();
    form.numbering = {m_series->text().toStdString(), m_receiptNumber->text().toStdString(),
                      m_noteNumber->text().toStdString()};
    // The window closes only when the store succeeded. After an error it stays open with the typed
    // values, so the user can correct them or try again.
    if (RunShowingErrors(m_ctx.prompter, "Setarile nu au fost salvate",
                         [&] { SaveAdministration(m_ctx.ws, form, m_shown, m_ctx.admin); }))
        accept();
}

// CheckNewPassword compares the two fields and decides among three cases; this method carries out
// the one it names. The password is stored immediately and does not wait for the save button.
void AdminWindow::changePassword() {
    const std::string first = m_password->text().toStdString();
    const std::string second = m_passwordAgain->text().toStdString();
    Prompter& p = m_ctx.prompter;
    switch (CheckNewPassword(first, second)) {
    case PasswordCheck::Mismatch:
        p.ask(QStringLiteral("Eroare la completare"),
              {"Nu ati scris parola noua la fel in cele doua casute !"}, MessageButton::Ok,
              MessageKind::Error);
        // A beep hook, when given, takes the place of the system beep. The fields keep their text
        // after a mismatch.
        if (m_hooks.beep)
            m_hooks.beep();
        else
            QApplication::beep();
        break;
    case PasswordCheck::Change:
        // When storing fails, the break skips both the confirmation and the clearing, so the typed
        // password is still there for another try.
        if (!RunShowingErrors(p, kPasswordNotChanged, [&] { StoreAdminPassword(m_ctx.ws, first); }))
            break;
        p.ask(QStringLiteral("Confirmare"), {"Parola a fost schimbata cu succes!"},
              MessageButton::Ok, MessageKind::Information);
        m_password->clear();
        m_passwordAgain->clear();
        break;
    case PasswordCheck::AskRemove:
        // Removing the password needs an explicit Yes; any other answer stores nothing.
        if (p.ask(QStringLiteral("Eroare la completare"),
                  {"ATENTIE !", "Doriti sa dezactivati parola de administrator?"}, kYesNo,
                  MessageKind::Warning) == MessageAnswer::Yes)
            RunShowingErrors(p, kPasswordNotChanged, [&] { StoreAdminPassword(m_ctx.ws, ""); });
        break;
    }
}

// The dialog is finished first, which hides it and lets a running exec() return; then the program
// is told to end. quit() only asks the event loop to stop and control comes back here, so callers
// must do nothing more after this call.
void AdminWindow::closeAndEndProgram() {
    done(QDialog::Rejected);
    if (m_hooks.endProgram)
        m_hooks.endProgram();
    else
        QApplication::quit();
}

// Choosing, checking, storing and showing follow in that order, and each failure returns before
// the next step. Until ConnectToServer runs, the settings are as they were.
void AdminWindow::connectToServer() {
    const QString chosen =
        m_ctx.desktop.ChooseFolder(this, QStringLiteral("Indicati baza de date din retea"));
    // An empty path means that no folder was chosen, so there is nothing to check or report.
    if (chosen.isEmpty())
        return;
    // The slash is removed once, here, so that the check, the stored setting and the label all use
    // the same spelling of the folder.
    const std::string folder = WithoutTrailingSlash(chosen.toStdString());
    const QString shown = Q(folder);
    Prompter& p = m_ctx.prompter;
    switch (CheckServerFolder(m_ctx.ws, folder)) {
    case ServerFolderCheck::OwnDataFolder:
        p.ask(QStringLiteral("Selectare Cale salvari"), {"Nu puteti salva aici!"},
              MessageButton::Ok, MessageKind::Error);
        return;
    case ServerFolderCheck::Incomplete:
        p.ask(QStringLiteral("Conectare server"),
              {QStringLiteral("Baza de date ") + shown, "NU este corecta!",
               "Verificati ce-ati ales!"},
              MessageButton::Ok, MessageKind::Error);
        return;
    case ServerFolderCheck::Complete:
        // On failure the label keeps the old folder and the program goes on running.
        if (!RunShowingErrors(p, "Conectarea la server nu a fost facuta",
                              [&] { ConnectToServer(m_ctx.ws, folder, m_ctx.admin); }))
            return;
        m_serverFolder->setText(shown);
        p.ask(QStringLiteral("Conectat la server"),
              {"Conectarea la server a reusit!", "Porniti programul din nou !"}, MessageButton::Ok,
              MessageKind::Information);
        // The message has just told the user to start the program again, so this run ends as soon
        // as it is dismissed.
        closeAndEndProgram();
        return;
    }
}

void AdminWindow::disconnectFromServer() {
    Prompter& p = m_ctx.prompter;
    // The label shows "-" when no server is set. A text shorter than two characters, empty or "-",
    // therefore means there is nothing to disconnect.
    if (m_serverFolder->text().size() < 2) {
        p.ShowProblem(QStringLiteral("Nu aveti ce sterge."), m_serverFolder);
        return;
    }
    if (p.ask(QStringLiteral("Stergere cale server"),
              {QString(), "Doriti sa va deconectati de la server?"}, kYesNo,
              MessageKind::Confirmation) != MessageAnswer::Yes)
        return;
    // The label and the message change after the setting has been removed without error; otherwise
    // the user would read of a disconnection that did not happen.
    if (!RunShowingErrors(p, "Deconectarea de la server nu a fost facuta",
                          [&] { DisconnectFromServer(m_ctx.ws, m_ctx.admin); }))
        return;
    m_serverFolder->setText(QStringLiteral("-"));
    p.ask(QStringLiteral("Deconectat de la server"),
          {QString(), "Sunteti deconectat de la server!", "Porniti programul din nou !"},
          MessageButton::Ok, MessageKind::Information);
    closeAndEndProgram();
}

// Whether this installation may save automatically is tested before the folder dialog opens, so
// nobody picks a folder in vain. Unlike a change of server, the new folder does not end the
// program.
void AdminWindow::chooseAutoSaveFolder() {
    Prompter& p = m_ctx.prompter;
    if (!MaySaveAutomatically(m_ctx.ws)) {
        p.ask(QStringLiteral("Salvare Automata"), {"Numai Serverul poate salva automat!"},
              MessageButton::Ok, MessageKind::Error);
        return;
    }
    const QString chosen =
        m_ctx.desktop.ChooseFolder(this, QStringLiteral("Indicati calea salvarilor automate"));
    if (chosen.isEmpty())
        return;
    const std::string folder = WithoutTrailingSlash(chosen.toStdString());
    const QString shown = Q(folder);
    // Tested before anything is stored: a folder that cannot be written to is refused and the
    // previous one stays in force.
    if (!CanWriteIn(folder)) {
        p.ask(QStringLiteral("Stabilire cale salvari"),
              {QStringLiteral("Nu pot scrie in ") + shown + " !",
               "Alegeti alta cale, unde sa pot scrie!"},
              MessageButton::Ok, MessageKind::Error);
        return;
    }
    if (!RunShowingErrors(p, "Calea salvarilor automate nu a fost schimbata",
                          [&] { SetAutoSaveFolder(m_ctx.ws, folder, m_ctx.admin); }))
        return;
    m_autoSaveFolder->setText(shown);
    p.ask(QStringLiteral("Salvari automate"),
          {"Calea pentru Salvari Automate este acum ", shown + "."}, MessageButton::Ok,
          MessageKind::Information);
}

void AdminWindow::switchOffAutoSave() {
    Prompter& p = m_ctx.prompter;
    // Surrounding blanks do not count: " - " is trimmed to one character and, like an empty label,
    // means that automatic saving is already off.
    if (m_autoSaveFolder->text().trimmed().size() < 2) {
        p.ShowProblem(QStringLiteral("Salvarea automata este deja dezactivata."), m_autoSaveFolder);
        return;
    }
    if (p.ask(QStringLiteral("Stergere cale salvari"), {"Doriti sa dezactivati salvarea automata?"},
              kYesNo, MessageKind::Confirmation) != MessageAnswer::Yes)
        return;
    if (!RunShowingErrors(p, "Salvarea automata nu a fost dezactivata",
                          [&] { SwitchOffAutoSave(m_ctx.ws, m_ctx.admin); }))
        return;
    // Puts back the mark that the length test above recognises, so a second press reports that
    // saving is already off instead of asking again.
    m_autoSaveFolder->setText(QStringLiteral("-"));
    p.ask(QStringLiteral("Salvare Automata"), {"Salvarea automata a fost dezactivata!"},
          MessageButton::Ok, MessageKind::Information);
}

// Also the last step of restoreTemplate, so a restored template opens through the same path as one
// chosen for editing.
void AdminWindow::editTemplate(const AdminTemplate& t) {
    OpenDocumentFile(m_ctx.desktop, TemplatePath(m_ctx.ws, t.fileName));
}

// Asks first, since restoring replaces the user's changes to the template, then restores the file
// and opens it.
void AdminWindow::restoreTemplate(const AdminTemplate& t) {
    Prompter& p = m_ctx.prompter;
    if (p.ask(QStringLiteral("Restabilire Model"),
              {QString(), "Doriti sa restabiliti modelul initial?"}, kYesNo,
              MessageKind::Confirmation) != MessageAnswer::Yes)
        return;
    // Declared outside the lambda, which hands its result back through the captured reference.
    // After an error the method returns without reading it.
    RestoreOutcome outcome{};
    if (!RunShowingErrors(p, "Modelul nu a fost restabilit",
                          [&] { outcome = RestoreTemplate(m_ctx.ws, t.fileName); }))
        return;
    // A template in use comes back as an outcome, not as an error, so RunShowingErrors has shown
    // nothing and the message must be given here. The return keeps the unrestored file from being
    // opened as if it were the initial one.
    if (outcome == RestoreOutcome::InUse) {
        p.ask(QStringLiteral("Restabilire Model"),
              {QString(), "Modelul este deschis sau nu poate fi sters!"}, MessageButton::Ok,
              MessageKind::Error);
        return;
    }
    editTemplate(t);
}

} // namespace brendok
