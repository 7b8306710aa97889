// Asking for a new password.
#include "ui/utilities/password_dialog.h"

#include "text/clean_text.h"
#include "ui/capitals.h"
#include "ui/key_navigation.h"
#include "ui/screen_fit.h"
#include "ui/widget_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

namespace {

// Serves as both the field's limit and the measure of its width, so the two change together.
constexpr int kPasswordLength = 40;

} // namespace

PasswordDialog::PasswordDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TEditPassF");
    setWindowTitle("Schimbare parola");

    auto* label = new QLabel("Parola noua", this);
    label->setObjectName("Label1");
    m_passN = new QLineEdit(this);
    m_passN->setObjectName("PassN");
    m_passN->setMaxLength(kPasswordLength);
    TypeInCapitals(m_passN);
    // A password is never shown on the screen, where anyone behind the clerk could read it.
    m_passN->setEchoMode(QLineEdit::Password);
    // Room for the longest password the field takes.
    m_passN->setMinimumWidth(m_passN->fontMetrics().averageCharWidth() * kPasswordLength);

    auto* memo = NamedButton(this, "MemoBut", "&Memoreaza");
    auto* close = NamedButton(this, "CloseBut", "&Renunt");
    // Goes through confirmPassword() and not straight to accept(), so that an empty password keeps
    // the dialog open.
    connect(memo, &QPushButton::clicked, this, &PasswordDialog::confirmPassword);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(memo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_passN);
    layout->addLayout(buttons);
    // One field to fill: nothing to gain from resizing.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(m_passN, memo);
    setTabOrder(memo, close);

    InstallEnterEscNavigation(this);
    FitOnShow(this);
}

// Needed before each showing, as the dialog can be used again: a leftover m_accepted would make a
// later cancel look like a success, and the former password would still be in the field.
void PasswordDialog::prepare() {
    m_accepted = false;
    m_passN->clear();
    m_passN->setFocus();
}

// The result of exec() is not used. Only confirmPassword() sets m_accepted, so cancelling or
// closing the window leaves the false set by prepare().
bool PasswordDialog::AskNewPassword() {
    prepare();
    exec();
    return m_accepted;
}

// Meaningful only after AskNewPassword() returned true; after a cancel the field may hold
// half-typed text that was not cleaned.
QString PasswordDialog::newPassword() const {
    return m_passN->text();
}

void PasswordDialog::confirmPassword() {
    // The cleaned text goes back into the field because newPassword() reads it from there. The
    // test for emptiness comes after, so input that CleanText reduces to nothing is refused too.
    m_passN->setText(QString::fromStdString(CleanText(m_passN->text().toStdString())));
    if (m_passN->text().isEmpty()) {
        m_ctx.prompter.ShowProblem("Nu ati scris nicio parola!", m_passN);
        return;
    }
    m_accepted = true;
    accept();
}

} // namespace brendok
