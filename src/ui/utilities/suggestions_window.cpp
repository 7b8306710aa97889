/*
 * Collects a suggestion with the sender's contact details, sends both in one web request and
 * reports the result once the window has closed. ShowSuggestions() resets the flags and fills in
 * the contact; send() checks the fields, makes the request, notes the result in m_sent and
 * m_accepted and closes the window. The finished signal then runs tellOutcome(), which reads the
 * contact from the fields again, so they must still hold what was sent.
 */
#include "ui/utilities/suggestions_window.h"

#include "store/admin_settings.h"
#include "text/clean_text.h"
#include "ui/capitals.h"
#include "ui/key_navigation.h"
#include "ui/progress_scope.h"
#include "ui/screen_fit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"
#include "utilities/http_download.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {
namespace {

const QString kOutcomeTitle = QStringLiteral("Transmitere Sugestie");
const QStringList kSentText = {
    QStringLiteral("Mesajul a fost transmis!"),
    QStringLiteral("Raspunsul il veti primi in curand in emailul dvs. sau la telefon."),
    QStringLiteral("Va multumim!")};
const QStringList kNotSentText = {
    QStringLiteral("Mesajul nu poate fi transmis!"),
    QStringLiteral("Verificati daca aveti internet sau daca nu ati restrictionat accesul la "
                   "internet al programului!")};

QLineEdit* Field(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

std::string Text(const QLineEdit* edit) {
    return edit->text().toStdString();
}

} // namespace

SuggestionsWindow::SuggestionsWindow(AppContext& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx) {
    setObjectName(QStringLiteral("TSugestii"));
    setWindowTitle(QStringLiteral("Trimitere sugestie"));
    buildControls();
    // Both accept() and reject() emit finished, so tellOutcome() also runs after a cancel and
    // needs m_sent to tell the two apart. Being tied to the signal, it works the same for modal
    // and non-modal showing.
    connect(this, &QDialog::finished, this, &SuggestionsWindow::tellOutcome);
    InstallEnterEscNavigation(this);
    FitOnShow(this, QSize(520, 400));
}

void SuggestionsWindow::buildControls() {
    m_name = Field(this, "nume", 60);
    m_locality = Field(this, "comuna", 60);
    TypeInCapitals(m_locality);
    // Ten characters fit a number written like the tooltip's example, without spaces or a country
    // prefix. The limit also cuts longer text set from code, such as a stored number.
    m_phone = Field(this, "telefon_fax", 10);
    TypeInCapitals(m_phone);
    m_phone->setToolTip(QStringLiteral("exemplu. 0722222777"));
    m_email = Field(this, "mail", 60);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Numele dvs."), m_name);
    form->addRow(QStringLiteral("Localitate / Judet"), m_locality);
    form->addRow(QStringLiteral("Telefon"), m_phone);
    form->addRow(QStringLiteral("Email"), m_email);

    m_textLabel = new QLabel(QStringLiteral("Sugestia dvs."), this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("produs"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Enter starts a new line here, so Tab is the way out to the buttons.
    m_text->setTabChangesFocus(true);
    m_textLabel->setBuddy(m_text);

    auto* send = NamedButton(this, "MemoBut", "&Trimite sugestia");
    auto* close = NamedButton(this, "CloseBut", "&Renunt");
    connect(send, &QPushButton::clicked, this, &SuggestionsWindow::send);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send);
    buttons->addStretch();
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_textLabel);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
}

// The suggestion's text is not touched here: only an accepted send empties it, so after a cancel
// or a failed send it is still there to be sent again.
bool SuggestionsWindow::ShowSuggestions() {
    m_sent = false;
    m_accepted = false;
    setWindowTitle(QStringLiteral("Trimitere sugestie"));
    m_textLabel->setText(QStringLiteral("Sugestia dvs."));
    SuggestionContact contact = ReadSuggestionContact(m_ctx.ws);
    // A stored locality of which CleanText leaves nothing counts as missing. The replacement
    // follows the field's caption: locality A in county B gives "A / B".
    if (CleanText(contact.locality).empty())
        contact.locality = m_ctx.admin.locality + " / " + CountyName(m_ctx.admin);
    m_phone->setText(QString::fromStdString(contact.phone));
    m_email->setText(QString::fromStdString(contact.email));
    m_name->setText(QString::fromStdString(contact.name));
    m_locality->setText(QString::fromStdString(contact.locality));
    m_name->setFocus();
    ShowModally(this, m_modalShowing, [] {});
    return m_accepted;
}

// Takes the fields as they stand, unchecked: send() passes the result through CheckSuggestion,
// while tellOutcome() uses only its contact part.
Suggestion SuggestionsWindow::readFields() const {
    Suggestion suggestion;
    // Filled by position, so the order must match the members of SuggestionContact; all are text,
    // and a swap would compile unnoticed.
    suggestion.contact = {Text(m_name), Text(m_locality), Text(m_phone), Text(m_email)};
    // Lines travel as CR LF, the way the service receives the end of every message.
    suggestion.text = ReplaceAll(m_text->toPlainText().toStdString(), "\n", "\r\n");
    return suggestion;
}

// Never null: what has no field of its own leads to the text. send() does not ask for None, as it
// calls this only when there is a problem.
QWidget* SuggestionsWindow::control(SuggestionField field) const {
    switch (field) {
    case SuggestionField::Name:
        return m_name;
    case SuggestionField::Phone:
        return m_phone;
    case SuggestionField::Email:
        return m_email;
    case SuggestionField::Text:
    case SuggestionField::None:
        break;
    }
    return m_text;
}

void SuggestionsWindow::send() {
    Suggestion suggestion = readFields();
    const SuggestionProblem problem = CheckSuggestion(suggestion);
    // CheckSuggestion works on this copy, so its name and phone are put back even when a problem
    // was found; the user then corrects the values that were checked.
    m_name->setText(QString::fromStdString(suggestion.contact.name));
    m_phone->setText(QString::fromStdString(suggestion.contact.phone));
    if (problem.field != SuggestionField::None) {
        m_ctx.prompter.ShowProblem(QString::fromStdString(problem.text), control(problem.field));
        return;
    }
    // One copy of the hosts gives both the address and the download options, so the two cannot
    // come from different settings.
    const ServiceHosts hosts = m_hosts ? *m_hosts : ReadServiceHosts(m_ctx.ws);
    const std::string url = SuggestionUrl(hosts.suggestions, suggestion);
    {
        // The block ends the progress display before accept() closes the window and brings the
        // outcome message.
        ProgressScope progress(QStringLiteral("Transmit mesajul..."));
        // One of the two steps is taken before the request, so the progress stands at half while
        // waiting for the service.
        progress.popup().SetTotal(2);
        progress.popup().BeginProgress();
        progress.popup().StepProgress();
        // Marks an attempt, not a success: from here on closing the window brings a message, and
        // m_accepted decides which one.
        m_sent = true;
        m_accepted = UrlReportsSuccess(url, m_ctx.ws.paths().tempFolder, DownloadOptionsFor(hosts));
        progress.popup().StepProgress();
    }
    // Closes after a failed send too, so the dialog's own result does not tell whether the service
    // accepted the message.
    accept();
}

void SuggestionsWindow::tellOutcome() {
    if (!m_sent)
        return;
    // Taken back at once, so that closing the window again without a new send stays silent.
    m_sent = false;
    if (!m_accepted) {
        m_ctx.prompter.ask(kOutcomeTitle, kNotSentText, MessageButton::Ok, MessageKind::Error);
        return;
    }
    // The contact is remembered only after an accepted send. An error while storing it gets its
    // own message and does not hold back the thanks below, since the suggestion has already gone
    // out.
    const SuggestionContact contact = readFields().contact;
    RunShowingErrors(m_ctx.prompter, QStringLiteral("Datele de contact nu au fost memorate"),
                     [&] { StoreSuggestionContact(m_ctx.ws, contact); });
    m_text->clear();
    m_ctx.prompter.ask(kOutcomeTitle, kSentText, MessageButton::Ok, MessageKind::Information);
}

} // namespace brendok
