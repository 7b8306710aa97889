// The main window.
#include "ui/app/main_window.h"

#include "store/calendar.h"
#include "store/history.h"
#include "store/version.h"
#include "ui/app/password_prompt.h"
#include "ui/drop_down_menu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <array>

namespace brendok {

namespace {

constexpr int kIconSize = 48;

// Style icons come in small sizes only: scale the largest one up, so every picture of the
// row has the same size.
QIcon AtButtonSize(const QIcon& icon) {
    // actualSize() answers with the largest size the icon has up to 256, which may be as small as
    // 16 or 32. Scaling keeps the proportions, so a picture that is not square ends with one side
    // of 48 and the other shorter.
    const QPixmap largest = icon.pixmap(icon.actualSize(QSize(256, 256)));
    return QIcon(
        largest.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QIcon PadlockIcon(bool open) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shackle: an arch, lifted and turned aside when open.
    painter.setPen(QPen(QColor(90, 90, 90), 5, Qt::SolidLine, Qt::FlatCap));
    // The body drawn below spans x from 8 to 40. The closed arch spans 14 to 34, centred on it;
    // the open one spans 20 to 40, so it stands to the right.
    const QRectF arch = open ? QRectF(20, 2, 20, 24) : QRectF(14, 6, 20, 24);
    QPainterPath shackle;
    shackle.moveTo(arch.left(), open ? 14 : 24);
    // Starting at 180 degrees and sweeping -180 goes from the left side over the top to the right.
    // The arc begins at the rectangle's middle height: 18 when closed, so a left leg runs down to
    // 24, but 14 when open, which is where the path starts, so the left end hangs free above the
    // body.
    shackle.arcTo(arch, 180, -180);
    shackle.lineTo(arch.right(), 24);
    painter.drawPath(shackle);
    painter.setPen(QPen(QColor(120, 85, 10), 2));
    painter.setBrush(open ? QColor(120, 200, 90) : QColor(230, 180, 40));
    // The body is painted after the shackle because its top edge, at 22, has to cover the legs
    // that reach down to 24.
    painter.drawRoundedRect(QRectF(8, 22, 32, 23), 4, 4);
    painter.setBrush(QColor(60, 40, 0));
    painter.drawEllipse(QPointF(24, 32), 3, 3);
    // The painter has to let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

// Keeps a button disabled while what it opens runs, also when that throws.
class DisabledWhileRunning {
public:
    explicit DisabledWhileRunning(QWidget* button) : m_button(button) {
        m_button->setEnabled(false);
    }
    // The button is enabled whatever its state was before, so this is for buttons that were
    // enabled to begin with.
    ~DisabledWhileRunning() {
        if (m_button)
            m_button->setEnabled(true);
    }
    DisabledWhileRunning(const DisabledWhileRunning&) = delete;
    DisabledWhileRunning& operator=(const DisabledWhileRunning&) = delete;

private:
    // Becomes null if the button is destroyed while the opened window still runs, so the
    // destructor does not touch a dead widget.
    QPointer<QWidget> m_button;
};

// The popup an item goes into; FollowUp is not a button of its own but a submenu inside Reports.
enum class MainMenu { Reports, FollowUp, Utilities };

struct MainMenuItem {
    MenuAction action;
    MainMenu menu;
    const char* name; // the QAction's objectName
    const char* caption;
};

// Every item of the menus, in the order they show; MenuAction indexes it.
constexpr std::array<MainMenuItem, kMenuActionCount> kMainMenuItems{{
    {MenuAction::SubscriberList, MainMenu::Reports, "Rap1", "Lista Abonati - Numar de persoane"},
    {MenuAction::CollectionsBordereau, MainMenu::Reports, "BorderouIncasari1", "Borderou Incasari"},
    {MenuAction::Balance, MainMenu::Reports, "Bilantanaliticsintetic1", "Bilant analitic/sintetic"},
    {MenuAction::NoticeSummary, MainMenu::FollowUp, "CenIns", "Centralizator Instiintari de plata"},
    {MenuAction::SummonsSummary, MainMenu::FollowUp, "CenSom",
     "Centralizator Somatii/Titluri executorii"},
    {MenuAction::CollectionsByYear, MainMenu::Reports, "Centralizatorincasaripeani1",
     "Centralizator incasari pe ani"},
    {MenuAction::BackupAndRestore, MainMenu::Utilities, "SaveB",
     "Salvare / Incarcare baza de date"},
    {MenuAction::Suggestions, MainMenu::Utilities, "Condicadesugestii1", "Condica de sugestii"},
    {MenuAction::History, MainMenu::Utilities, "Istoricmodificaridate1",
     "Istoricul modificarii datelor"},
}};

constexpr std::size_t Index(MenuAction item) {
    return static_cast<std::size_t>(item);
}

// Checked while compiling: the table has kMenuActionCount rows and row i must hold the action
// numbered i, so no action can be missing or listed twice. A missing one would leave its place in
// m_menuActions unfilled, and attach() uses that pointer without a check.
constexpr bool IndexedByAction() {
    for (std::size_t i = 0; i < kMainMenuItems.size(); ++i)
        if (Index(kMainMenuItems[i].action) != i)
            return false;
    return true;
}
static_assert(IndexedByAction(), "kMainMenuItems lists the items in MenuAction's order");

} // namespace

// Builds the locked state: only "Administrare" and "Iesire" are visible, and the other five
// buttons wait for showUnlocked(). The window flags are listed one by one so that there is a
// minimize and a close button but no maximize button, since fitToScreen() fixes the size.
MainWindow::MainWindow(AppContext& ctx, const QString& workMode, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      m_ctx(ctx), m_lockedIcon(PadlockIcon(false)), m_unlockedIcon(PadlockIcon(true)) {
    setObjectName("TForm3");
    setWindowTitle(QString("Ordanix") + "  ver." + kProgramVersionText);

    auto* central = new QWidget(this);
    central->setObjectName("Panel1");
    setCentralWidget(central);
    auto* strip = new QHBoxLayout(central);

    QStyle* s = style();
    m_register = addButton("MBut1", "Evidenta", s->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_cashRegister =
        addButton("MBut2", "Registru de casa", s->standardIcon(QStyle::SP_DriveHDIcon));
    m_campaigns =
        addButton("MBut5", "Executare silita", s->standardIcon(QStyle::SP_MessageBoxWarning));
    m_reports = addButton("MBut3", "Rapoarte", s->standardIcon(QStyle::SP_FileDialogContentsView));
    m_utilities = addButton("MBut4", "Utilitare", s->standardIcon(QStyle::SP_ComputerIcon));
    m_administration = addButton("MButAdm", "Administrare", m_lockedIcon);
    m_exit = addButton("OutB", "Iesire", s->standardIcon(QStyle::SP_DialogCloseButton));
    for (QToolButton* b : {m_register, m_cashRegister, m_campaigns, m_reports, m_utilities,
                           m_administration, m_exit})
        strip->addWidget(b);
    strip->addStretch();
    m_today = new QLabel(central);
    m_today->setObjectName("DataAzi");
    m_today->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont big = m_today->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    m_today->setFont(big);
    // The date is never cut, however many buttons the row holds.
    m_today->setMinimumWidth(QFontMetrics(big).horizontalAdvance(QStringLiteral("00.00.00000")));
    // Together with the filter that addButton() puts on each button, these three let eventFilter()
    // see Esc on the label, on the strip and on the window itself.
    m_today->installEventFilter(this);
    central->installEventFilter(this);
    installEventFilter(this);
    strip->addWidget(m_today);

    // Hidden buttons take no room in the row.
    for (QToolButton* b : {m_register, m_cashRegister, m_campaigns, m_reports, m_utilities})
        b->setVisible(false);

    // The 2023 penalty settlement and its repair: kept on the window, never shown.
    for (auto [name, caption] : {std::pair{"Button1", "Button1"}, std::pair{"Button2", "Refa"}}) {
        auto* hidden = new QPushButton(QString::fromLatin1(caption), central);
        hidden->setObjectName(QString::fromLatin1(name));
        hidden->setVisible(false);
        // The handler is looked up at the click and not now, so it may be set after construction.
        // The name is captured by value because the loop variable is gone by then.
        connect(hidden, &QPushButton::clicked, this, [this, n = QString::fromLatin1(name)] {
            const auto& handler = n == "Button1" ? m_settlePenalties : m_redatePenalties;
            if (handler)
                handler();
        });
    }

    // Must come before the DropDownMenu objects below, which are given the menu pointers created
    // here.
    buildMenus();

    auto* bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    auto* keys = new QLabel("ESC - Iesire din program", bar);
    keys->setObjectName("StatusPanel1");
    auto* mode = new QLabel(workMode, bar);
    mode->setObjectName("StatusPanel2");
    bar->addWidget(keys);
    bar->addWidget(mode, 1);
    setStatusBar(bar);

    connect(m_register, &QToolButton::clicked, this, &MainWindow::openRegister);
    connect(m_cashRegister, &QToolButton::clicked, this, [this] {
        if (m_openCashRegister)
            m_openCashRegister();
    });
    connect(m_campaigns, &QToolButton::clicked, this, [this] {
        // Opening a window can run its own event loop, in which a second click would otherwise
        // start the same action again.
        DisabledWhileRunning busy(m_campaigns);
        if (m_openCampaigns)
            m_openCampaigns();
    });
    // Disabled until their menus get an item, which they do once its window is attached.
    new DropDownMenu(m_reports, m_reportsMenu);
    new DropDownMenu(m_utilities, m_utilitiesMenu);
    connect(m_administration, &QToolButton::clicked, this, &MainWindow::pressAdministration);
    // Closing through close() leads to closeEvent(), so this button asks the same questions as Esc
    // and the title bar.
    connect(m_exit, &QToolButton::clicked, this, &QWidget::close);
}

// Makes a strip button; the caller adds it to the layout. The width is the larger of 100 and the
// size hint plus 12: a hint of 80 gives 100, a hint of 95 gives 107. The hint is read after text,
// icon and style are set, because it depends on them.
QToolButton* MainWindow::addButton(const QString& name, const QString& caption, const QIcon& icon) {
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(AtButtonSize(icon));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    // Wide enough for its caption: a caption is never cut short.
    button->setMinimumWidth(std::max(100, button->sizeHint().width() + 12));
    button->installEventFilter(this);
    return button;
}

// Creates the popups and fills them from kMainMenuItems, with every action hidden. An action is
// remembered under its MenuAction number, which is how attach() and menuAction() find it later.
void MainWindow::buildMenus() {
    m_reportsMenu = new QMenu(this);
    m_reportsMenu->setObjectName("PopupMenu1");
    m_followUpMenu = new QMenu("Centralizator Urmariri", m_reportsMenu);
    m_followUpMenu->setObjectName("CentralizatorUrmaririMenu");
    m_utilitiesMenu = new QMenu(this);
    m_utilitiesMenu->setObjectName("PopupMenu2");
    bool followUpPlaced = false;
    for (const MainMenuItem& item : kMainMenuItems) {
        QMenu* menu = item.menu == MainMenu::Reports    ? m_reportsMenu
                      : item.menu == MainMenu::FollowUp ? m_followUpMenu
                                                        : m_utilitiesMenu;
        // The submenu takes its place in "Rapoarte" just before its first item.
        if (menu == m_followUpMenu && !followUpPlaced) {
            // With the present table "Rapoarte" shows its first three items, then this submenu,
            // then "Centralizator incasari pe ani". The flag keeps the second follow-up item from
            // adding the submenu again.
            QAction* followUp = m_reportsMenu->addMenu(m_followUpMenu);
            followUp->setObjectName("CentralizatorUrmariri1");
            // An empty submenu would be of no use, so it stays hidden until attach() handles one
            // of its items.
            followUp->setVisible(false);
            followUpPlaced = true;
        }
        QAction* action = menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setVisible(false); // until the window it opens is attached
        m_menuActions[Index(item.action)] = action;
    }
}

// Gives a menu item its action and makes it visible. It may be called again for the same item: the
// new handler then replaces the old one. An empty handler still counts as attached and shows the
// item, but choosing it does nothing.
void MainWindow::attach(MenuAction item, std::function<void()> handler) {
    QAction* action = menuAction(item);
    QMetaObject::Connection& connection = m_menuHandlers[Index(item)];
    // Without this a second attach() would leave both handlers connected and one click would run
    // them both. On the first call the connection is empty and nothing happens.
    disconnect(connection);
    connection = connect(action, &QAction::triggered, this, [handler = std::move(handler)] {
        if (handler)
            handler();
    });
    action->setVisible(true);
    // QMenu::addAction() makes the menu the parent of the action, so the parent tells which popup
    // the item is in. The submenu's own entry in "Rapoarte" appears with its first attached item.
    if (action->parent() == m_followUpMenu)
        m_followUpMenu->menuAction()->setVisible(true);
}

QAction* MainWindow::menuAction(MenuAction item) const {
    return m_menuActions[Index(item)];
}

bool MainWindow::isAttached(MenuAction item) const {
    // A connection converts to true once attach() has made it, whether or not the item can be seen
    // at the moment.
    return static_cast<bool>(m_menuHandlers[Index(item)]);
}

// The reverse of menuAction(). Null, and actions outside the table such as the submenu's own
// entry, give nullopt.
std::optional<MenuAction> MainWindow::menuActionOf(const QAction* action) const {
    for (const MainMenuItem& item : kMainMenuItems)
        if (action != nullptr && menuAction(item.action) == action)
            return item.action;
    return std::nullopt;
}

void MainWindow::prepare() {
    fitToScreen();
    // The label keeps the date as it was at this call; it does not follow the clock past midnight
    // by itself.
    m_today->setText(QString::fromStdString(DateText(m_ctx.ws.clock().today())));
}

// Called again on showing and on state changes, because the frame's width is only known once the
// window has been given its frame; before that the border may come out as 0.
void MainWindow::fitToScreen() {
    QScreen* screen = this->screen();
    if (screen == nullptr)
        screen = QApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // A single-border window: as wide as the screen's free area with its border, as tall as
    // the strip needs.
    const int border = frameGeometry().width() - geometry().width();
    // A fixed size does not include the frame, so the border is taken off: with 1920 free and a
    // border of 2 the window gets 1918.
    setFixedSize(screen->availableGeometry().width() - border, sizeHint().height());
}

void MainWindow::showEvent(QShowEvent* event) {
    fitToScreen();
    QMainWindow::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
    // Refits when the window comes back from being minimized; while it is minimized there is
    // nothing to fit.
    if (event->type() == QEvent::WindowStateChange && !(windowState() & Qt::WindowMinimized))
        fitToScreen();
    QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Esc leaves the program wherever the focus is in the window.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Goes through closeEvent(), so the closing questions still apply. Returning true keeps
        // the key from also reaching the focused widget.
        close();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- Access ----

std::optional<QString> MainWindow::askPassword() {
    // When set, this function takes the place of the dialog, and its nullopt means the same: no
    // password was given.
    if (m_askPassword)
        return m_askPassword();
    // Created at the first need and reused afterwards; the window is its parent and deletes it.
    if (m_prompt == nullptr)
        m_prompt = new PasswordPrompt(this);
    return m_prompt->Ask();
}

void MainWindow::openAdministration() {
    if (m_showAdministration)
        m_showAdministration();
}

// Asks m_access what a press means now: open the administration, warn that there is no password,
// or ask for one. A right password only unlocks the strip; this press does not go on to open the
// administration window.
void MainWindow::pressAdministration() {
    switch (m_access.pressAdministration(m_ctx.ws)) {
    case AccessControl::Start::OpenAdministration:
        openAdministration();
        return;
    case AccessControl::Start::NoPassword:
        m_ctx.prompter.ask("Administrare", {QString(), "    ATENTIE!", "Nu aveti nici o parola!"},
                           MessageButton::Ok, MessageKind::Warning);
        showUnlocked();
        return;
    case AccessControl::Start::AskPassword:
        break;
    }
    // Nullopt means that the question was given up, and the lock stays as it was. An empty text is
    // still an answer and is checked like any other.
    const std::optional<QString> typed = askPassword();
    if (!typed)
        return;
    switch (m_access.checkPassword(typed->toStdString())) {
    case AccessControl::Verdict::ReadOnly:
        // Unlocked before the message, so the buttons are already there while the user reads it.
        showUnlocked();
        m_ctx.prompter.ask("Bine ati venit!", {"Nu aveti dreptul sa modificati datele!"},
                           MessageButton::Ok, MessageKind::Warning);
        break;
    case AccessControl::Verdict::Wrong:
        // Nothing is unlocked and there is no retry loop; the user has to press the button again.
        m_ctx.prompter.ask("Greseala!", {"PAROLA INCORECTA !"}, MessageButton::Ok,
                           MessageKind::Error);
        break;
    case AccessControl::Verdict::Right:
        showUnlocked();
        break;
    }
}

// Asks m_access instead of relying on the caller, so calling it too early changes nothing. Calling
// it twice does no harm either.
void MainWindow::showUnlocked() {
    if (!m_access.workingUnlocked())
        return;
    m_administration->setIcon(m_unlockedIcon);
    for (QToolButton* b : {m_register, m_cashRegister, m_campaigns, m_reports, m_utilities})
        b->setVisible(true);
}

void MainWindow::openRegister() {
    // Held until the function returns, so the button stays disabled during the question and the
    // administration step as well.
    DisabledWhileRunning busy(m_register);
    if (UnitNameMissing(m_ctx.admin)) {
        const QStringList lines = {"Nu ati completat denumirea unitatii la " +
                                       m_administration->text() + "!",
                                   "Doriti sa o completati acum?"};
        // Through "Administrare", so a user without the password cannot reach the settings.
        if (m_ctx.prompter.ask("Atentionare", lines, kYesNo, MessageKind::Warning) ==
            MessageAnswer::Yes)
            pressAdministration();
    }
    // Runs whatever was answered above: the missing name is a reminder and does not block the
    // register.
    if (m_openRegister)
        m_openRegister();
}

// ---- Closing ----

MessageAnswer MainWindow::askKeepOpen(const QString& title, const QStringList& lines) {
    return m_ctx.prompter.ask(title, lines, kYesNo, MessageKind::Confirmation);
}

// Decides whether the window may close and, by way of m_saveOnExit, whether run() tells its caller
// to save. Which question is put depends on the settings, the lock and the state of the backup.
bool MainWindow::mayClose() {
    // Cleared first so that the value belongs to this attempt and not to an earlier one.
    m_saveOnExit = false;
    const ClosingQuestion question =
        ChooseClosingQuestion(m_ctx.ws, m_ctx.admin, m_access.workingUnlocked(),
                              m_backupArchiveOpen, m_exitBackupAvailable);
    MessageAnswer answer = MessageAnswer::Cancel;
    switch (question) {
    case ClosingQuestion::None:
        return true;
    case ClosingQuestion::KeepChanges:
        answer = askKeepOpen("Salvare modificari", {"Doriti sa pastrati modificarile facute?"});
        break;
    case ClosingQuestion::AutomaticSave:
        answer = askKeepOpen("Salvare Automata",
                             {QString(), "Doriti sa facem o copie la datele de azi?"});
        break;
    case ClosingQuestion::CloseProgram:
        // Returns directly because Yes here means only "close"; passing through the code below
        // would also ask for a save.
        return askKeepOpen("Inchidere program", {QString(), "Doriti sa inchideti programul?"}) ==
               MessageAnswer::Yes;
    }
    // Da saves and closes, Nu closes, anything else (the dialog closed) stays.
    if (answer == MessageAnswer::Yes)
        m_saveOnExit = true;
    return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
}

void MainWindow::closeWithoutQuestions() {
    // Set before close(), which calls closeEvent() before it returns.
    m_withoutQuestions = true;
    close();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    const bool withoutQuestions = m_withoutQuestions;
    // Used up by this one attempt, so a later ordinary close asks its questions again.
    m_withoutQuestions = false;
    if (withoutQuestions)
        m_saveOnExit = false;
    // A close without questions skips mayClose(), which is why the save flag is cleared separately
    // above.
    if (!withoutQuestions && !mayClose()) {
        event->ignore();
        return;
    }
    event->accept();
    // Sent only after the close is accepted; it is what ends the loop in run().
    emit closed();
}

// Runs the window from start to end and returns true when the user chose to save on closing; the
// saving itself is left to the caller. The monthly debits are done before the window appears, so
// nobody can work in it meanwhile, and after the start has been written to the history.
bool MainWindow::run(const std::function<void()>& monthlyDebits) {
    prepare();
    WriteHistory(m_ctx.ws, "Pornire program");
    if (monthlyDebits)
        monthlyDebits();
    QEventLoop loop;
    // Connected before show(), so no close can be missed. The loop is local, and Qt drops the
    // connection when it is destroyed.
    connect(this, &MainWindow::closed, &loop, &QEventLoop::quit);
    // Has to be set before show(), since a change of modality does not take effect on a window
    // already visible.
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec();
    WriteHistory(m_ctx.ws, "Inchidere Program.");
    return m_saveOnExit;
}

} // namespace brendok
