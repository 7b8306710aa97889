/*
 * Runs one campaign page, for notices or for summonses, from the criteria to the printed acts.
 * preview() turns the fields into a CampaignPreview, which showPreview keeps in m_preview and
 * whose candidates it gives to the model behind the grid. The model knows which rows are ticked,
 * so exporting and issuing pass on both the preview and the ids from chosen(). issue() asks for
 * confirmation, issues, empties the page, emits issued(), then prints and reports. Database and
 * document work runs inside RunShowingErrors; where a result is needed afterwards, an optional
 * left empty shows that the work failed.
 */
#include "ui/enforcement/campaign_tab.h"

#include "documents/spreadsheet_export.h"
#include "enforcement/campaign_letters.h"
#include "reports/campaign_papers.h"
#include "store/calendar.h"
#include "ui/combo_helpers.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/document_viewer.h"
#include "ui/enforcement/campaign_prints.h"
#include "ui/enforcement/wrapped_columns.h"
#include "ui/list_grid.h"
#include "ui/numeric_edit.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace brendok {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
// Shown as the first entry of the locality list. It is no locality, so preview() recognises it by
// its index 0 and never passes its text on.
const QString kAnyLocality = QStringLiteral("(toate)");

using Candidate = CampaignCandidate;

// The first function gives the text shown, the second the whole cents as a number to sort by: as
// text, "1000.00" would come before "200.00".
SortedColumn<Candidate> MoneyColumn(const char* title, Money Candidate::*field, int width = 10) {
    return {title, [field](const Candidate& c) { return Q((c.*field).fixed2()); },
            [field](const Candidate& c) { return QVariant(qlonglong((c.*field).cents())); }, kRight,
            width};
}

// The order here fixes the column order in the grid, which the width samples in the constructor
// must follow. Columns with an empty second function have only their text. Penalties are held in
// lei, not as Money, so they are converted for display and compared as the plain number.
std::vector<SortedColumn<Candidate>> CandidateColumns(CampaignKind kind) {
    std::vector<SortedColumn<Candidate>> columns = {
        {"Nume", [](const Candidate& c) { return Q(c.name); }, {}, kLeft, 32},
        {"Localitatea", [](const Candidate& c) { return Q(c.locality); }, {}, kLeft, 12},
        {"Strada", [](const Candidate& c) { return Q(c.street); }, {}, kLeft, 20},
        {"Nr.", [](const Candidate& c) { return Q(c.streetNumber); }, {}, kLeft, 4},
        MoneyColumn("Debit", &Candidate::debt),
        {"Penalitati", [](const Candidate& c) { return Q(Money::FromLei(c.penalties).fixed2()); },
         [](const Candidate& c) { return QVariant(qlonglong(c.penalties)); }, kRight, 8},
        MoneyColumn("Total", &Candidate::total),
    };
    // A summons follows an earlier notice, so its list also shows that notice's number, its
    // delivery and what was paid since.
    if (kind == CampaignKind::Summonses) {
        columns.push_back({"Instiintare nr.",
                           [](const Candidate& c) { return Q(c.noticeNumber); },
                           {},
                           kLeft,
                           6});
        // The day number goes along for sorting, since as text "02.01.2024" would come before
        // "15.12.2023".
        columns.push_back(
            {"Primita la", [](const Candidate& c) { return Q(DateText(c.noticeDelivered)); },
             [](const Candidate& c) { return QVariant(c.noticeDelivered); }, kLeft, 10});
        columns.push_back(MoneyColumn("Achitat de atunci", &Candidate::paidSince, 8));
    }
    return columns;
}

QSpinBox* DaysSpin(QWidget* parent, const char* name, int value) {
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // The range must be set before the value: a new QSpinBox stops at 99 and would cut a larger
    // starting value.
    spin->setRange(0, 3650);
    spin->setValue(value);
    spin->setAlignment(Qt::AlignRight);
    return spin;
}

// "Doar debite mai vechi de [ 0 ] zile": a field inside its sentence.
QHBoxLayout* Sentence(QWidget* parent, const char* before, QWidget* field, const char* after) {
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(before, parent));
    row->addWidget(field);
    // A null text means that nothing follows the field; the stretch after it keeps the sentence
    // together at the left.
    if (after != nullptr)
        row->addWidget(new QLabel(after, parent));
    row->addStretch();
    return row;
}

} // namespace

CampaignTab::CampaignTab(AppContext& ctx, CampaignKind kind, QWidget* parent)
    : QWidget(parent), m_ctx(ctx), m_kind(kind) {
    setObjectName(kind == CampaignKind::Notices ? "InstiintariTab" : "SomatiiTab");
    m_model = new SortedListModel<Candidate>(CandidateColumns(kind), true, this);

    // Created before the button and the grid because, with no setTabOrder here, Tab follows the
    // order of creation: criteria first, then preview, then the list.
    QGridLayout* criteria = buildCriteria();
    auto* previewButton = NamedButton(this, "PrevBut", "&Previzualizare");
    connect(previewButton, &QPushButton::clicked, this, &CampaignTab::preview);

    m_grid = MakeListGrid(this, m_model, "Grid");
    // The name takes what room the window has left; a summons has three columns more.
    const bool summons = kind == CampaignKind::Summonses;
    // One sample for each column: the empty one is column 0, ahead of those from CandidateColumns.
    // A summons has ten of these, seven plus three, which makes eleven samples; for notices the
    // last three match no column. The final 1 is the index of the name column.
    FitColumnsToSamples(m_grid,
                        {"", "POPESCU-IONESCU ALEXANDRU", "TARGU NEAMT",
                         summons ? "STRADA MIHAIL K" : "STRADA MIHAIL KOGALN", "00A", "000000.00",
                         "00000.00", "000000.00", "000000", "00.00.0000", "000000.00"},
                        1);
    m_grid->setSortingEnabled(true);
    // Unsorted: the preview comes in the postal round's order.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Ticking a row changes the model's data, and the count and total must follow. New rows are
    // covered by showPreview, which refreshes the summary itself.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &CampaignTab::showSummary);
    m_summary = new QLabel(this);
    m_summary->setObjectName("SumarL");

    m_export = NamedButton(this, "ExportBut", "&Exporta lista");
    m_issue = NamedButton(this, "EmiteBut", "E&mite");
    m_pdf = new QCheckBox("Scrisorile si registrul ca &PDF", this);
    m_pdf->setObjectName("PdfCheck");
    connect(m_export, &QPushButton::clicked, this, &CampaignTab::exportList);
    connect(m_issue, &QPushButton::clicked, this, &CampaignTab::issue);

    auto* run = new QHBoxLayout;
    run->addStretch();
    run->addWidget(previewButton);
    // Puts the preview button in the second column of the last row if that cell is free, otherwise
    // in a row of its own. Notices have three rows and nothing at row 2, column 1, so it goes
    // there; summonses have one row with the delay field in column 1, so it goes to row 1.
    const int last = criteria->rowCount() - 1;
    criteria->addLayout(run, criteria->itemAtPosition(last, 1) ? last + 1 : last, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(m_summary, 1);
    foot->addWidget(m_pdf);
    foot->addWidget(m_export);
    foot->addWidget(m_issue);
    auto* page = new QVBoxLayout(this);
    page->addLayout(criteria);
    page->addWidget(m_grid, 1);
    page->addLayout(foot);
    // Comes last because it writes to the summary label and both buttons; with no rows yet, it
    // disables the buttons.
    showSummary();
}

// Creates only the fields that belong to the page's kind, so code reading them must check m_kind
// first, or the pointer as reset() does. The date is common to both kinds.
QGridLayout* CampaignTab::buildCriteria() {
    QWidget* box = this;
    auto* grid = new QGridLayout;
    m_asOf = new DateEdit(DateOfDay(m_ctx.ws.clock().today()), box);
    m_asOf->setObjectName("LaData");
    if (m_kind == CampaignKind::Notices) {
        m_minDebt = new NumericEdit(box);
        m_minDebt->setObjectName("DatorieMin");
        m_minDebt->setMaskInt(7);
        m_minDebt->setMaskZec(2);
        m_minDebt->setMaximumWidth(100);
        m_olderThan = DaysSpin(box, "VechimeZile", 0);
        m_locality = new QComboBox(box);
        m_locality->setObjectName("Localitate");
        m_locality->setMinimumContentsLength(16);
        m_skipNoticed = DaysSpin(box, "FaraInstiintatiZile", 0);
        grid->addLayout(Sentence(box, "La data", m_asOf, nullptr), 0, 0);
        grid->addLayout(Sentence(box, "Datorie minima", m_minDebt, "lei"), 0, 1);
        grid->addLayout(Sentence(box, "Doar debite mai vechi de", m_olderThan, "zile"), 1, 0);
        grid->addLayout(Sentence(box, "Localitatea", m_locality, nullptr), 1, 1);
        grid->addLayout(Sentence(box, "Fara cei instiintati in ultimele", m_skipNoticed, "zile"), 2,
                        0);
    } else {
        m_delay = DaysSpin(box, "TermenZile", kLegalDelayDays);
        grid->addLayout(Sentence(box, "La data", m_asOf, nullptr), 0, 0);
        grid->addLayout(Sentence(box, "Termen legal (zile)", m_delay, nullptr), 0, 1);
    }
    // Needs the fields above to exist: it fills the locality list for the first time.
    reset();
    return grid;
}

QString CampaignTab::title() const {
    return m_kind == CampaignKind::Notices ? "Instiintari de plata" : "Somatii";
}

// Sets the date back to today and reads the localities again, keeping the one selected. The other
// criteria and the list on screen stay as they are. A summons page has no locality list and stops
// after the date.
void CampaignTab::reset() {
    m_asOf->setDate(DateOfDay(m_ctx.ws.clock().today()));
    if (m_locality == nullptr)
        return;
    // Must be read before clear(), which drops the selection along with the entries.
    const QString keep = m_locality->currentText();
    m_locality->clear();
    // Must go in before the localities, which are appended after it, so that it holds index 0.
    m_locality->addItem(kAnyLocality);
    RunShowingErrors(m_ctx.prompter, "Localitatile nu au putut fi citite",
                     [&] { FillComboDistinct(m_locality, m_ctx.ws.db(), "Abonat", "", "LOC"); });
    SelectComboText(m_locality, keep);
    // Nothing is selected when the kept locality has left the table, or on the first run, when the
    // kept text is empty and matches no entry. The list then falls back to all localities.
    if (m_locality->currentIndex() < 0)
        m_locality->setCurrentIndex(0);
}

void CampaignTab::preview() {
    const int asOf = DayOfDate(m_asOf->date());
    // Stays empty when reading fails, which sets a failure apart from a preview that found nobody.
    std::optional<CampaignPreview> read;
    RunShowingErrors(m_ctx.prompter, "Lista nu a putut fi facuta", [&] {
        ProgressScope progress;
        const PassProgress steps = progress.hooks();
        if (m_kind == CampaignKind::Notices) {
            NoticeCriteria criteria;
            criteria.asOf = asOf;
            // The field gives its value in hundredths, so a minimum of 12.50 lei goes on as 1250
            // cents.
            criteria.minDebt = Money::FromCents(m_minDebt->value100());
            criteria.olderThanDays = m_olderThan->value();
            // At index 0 the criterion is left unset, so the text "(toate)" is not searched for as
            // a locality.
            if (m_locality->currentIndex() > 0)
                criteria.locality = m_locality->currentText().toStdString();
            criteria.skipNoticedDays = m_skipNoticed->value();
            read = PreviewNotices(m_ctx.ws, criteria, &steps);
        } else {
            read = PreviewSummonses(m_ctx.ws, {asOf, m_delay->value()}, &steps);
        }
    });
    // Worked out before the next line moves the candidates away; tested afterwards, the list could
    // look empty even when people were found.
    const bool nobody = read && read->candidates.empty();
    // After a failure an empty preview replaces the old one, so the page does not keep a list made
    // with earlier criteria.
    showPreview(read ? std::move(*read) : CampaignPreview{m_kind, asOf, {}, 0});
    if (nobody)
        m_ctx.prompter.ask(title(), {QString(), Q(EmptyCampaignRefusal())}, MessageButton::Ok,
                           MessageKind::Information);
}

// Replaces the kept preview and the grid's rows together, so that ids ticked in the grid belong to
// the preview passed along with them. Clearing the sort mark first lets the new rows appear in the
// preview's own order.
void CampaignTab::showPreview(CampaignPreview preview) {
    m_preview = std::move(preview);
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->setRows(m_preview.candidates);
    showSummary();
}

// Returns subscriber ids, not row positions, because sorting the grid does not reorder m_preview.
std::vector<RecordId> CampaignTab::chosen() const {
    std::vector<RecordId> ids;
    for (const Candidate& c : m_model->tickedRows())
        ids.push_back(c.subscriber);
    return ids;
}

Money CampaignTab::chosenTotal() const {
    Money total;
    for (const Candidate& c : m_model->tickedRows())
        total += c.total;
    return total;
}

void CampaignTab::showSummary() {
    const auto count = m_model->tickedRows().size();
    m_summary->setText(
        QString("%1 abonati, total %2 lei").arg(count).arg(Q(chosenTotal().fixed2())));
    // The buttons depend on there being rows, not ticks. With rows but none ticked, "Emite" still
    // works and issue() answers with the refusal.
    const bool any = m_model->rowCount() > 0;
    m_export->setEnabled(any);
    m_issue->setEnabled(any);
}

void CampaignTab::exportList() {
    RunShowingErrors(m_ctx.prompter, "Lista nu a fost listata", [&] {
        SpreadsheetExport engine(m_ctx.ws.paths().tempFolder);
        ProgressScope progress;
        // Lets waiting window events be handled while the workbook is being written, so the window
        // can still repaint.
        engine.setBreather([] { QCoreApplication::processEvents(); });
        // The whole preview goes along with the ticked ids, not just the ticked rows.
        const auto workbook =
            PrintCampaignPreview(m_ctx.ws, engine, m_ctx.admin.unitName, m_preview, chosen());
        ShowDocument(m_ctx, workbook, false);
    });
}

void CampaignTab::issue() {
    // Read once, so the number named in the question and the acts issued come from the same
    // choice.
    const std::vector<RecordId> ids = chosen();
    if (ids.empty()) {
        m_ctx.prompter.ask(title(), {QString(), Q(EmptyCampaignRefusal())}, MessageButton::Ok,
                           MessageKind::Error);
        return;
    }
    const QString what = m_kind == CampaignKind::Notices ? "instiintari de plata" : "somatii";
    const QString question = QString("Emiteti %1 %2, total %3 lei?")
                                 .arg(ids.size())
                                 .arg(what)
                                 .arg(Q(chosenTotal().fixed2()));
    // Anything but a Yes, including closing the question, leaves the preview and its ticks
    // unchanged.
    if (m_ctx.prompter.ask(title(), {QString(), question}, kYesNo, MessageKind::Confirmation) !=
        MessageAnswer::Yes)
        return;
    // Still empty after a failure; the return below then keeps the list and its ticks on screen,
    // with nothing printed or announced. The progress display ends with the lambda, before
    // printing starts its own.
    std::optional<CampaignOutcome> outcome;
    RunShowingErrors(m_ctx.prompter, "Actele nu au fost emise", [&] {
        ProgressScope progress;
        const PassProgress steps = progress.hooks();
        outcome = IssueCampaign(m_ctx.ws, m_preview, ids, &steps);
    });
    if (!outcome)
        return;
    // What was issued leaves the preview: a second click must not issue it twice.
    showPreview(CampaignPreview{m_kind, m_preview.asOf, {}, 0});
    // Announced before printing, so a document that cannot be made does not hold back the news
    // that acts were issued.
    emit issued();
    // When every chosen subscriber was skipped there are no acts, so nothing is printed and only
    // the report follows.
    if (!outcome->acts.empty())
        printIssued(*outcome);
    reportIssued(*outcome);
}

// Letters and register each report their own errors, so the register is still made when the
// letters fail. Neither failure reaches issue(), which goes on to its report with the acts already
// issued.
void CampaignTab::printIssued(const CampaignOutcome& outcome) {
    const std::filesystem::path& temp = m_ctx.ws.paths().tempFolder;
    PrintCampaignLetters(m_ctx, outcome.acts, m_pdf->isChecked(), "Scrisorile nu au fost scrise");
    RunShowingErrors(m_ctx.prompter, "Registrul de expediere nu a fost listat", [&] {
        SpreadsheetExport engine(temp);
        ProgressScope progress;
        engine.setBreather([] { QCoreApplication::processEvents(); });
        ShowDocument(m_ctx,
                     PrintDispatchRegister(m_ctx.ws, engine, m_ctx.admin.unitName, outcome.acts),
                     m_pdf->isChecked());
    });
}

void CampaignTab::reportIssued(const CampaignOutcome& outcome) {
    QStringList lines{
        QString(),
        QString("Campania nr. %1: %2 acte emise.").arg(outcome.campaign).arg(outcome.acts.size())};
    // Skipped subscribers are not in the count of acts above, so their names explain why it can be
    // lower than the number confirmed; the message then becomes a warning.
    if (!outcome.skipped.empty()) {
        lines << QString() << "Au primit intre timp un act de la alta statie si au fost omisi:";
        lines << Q(outcome.skipped);
    }
    m_ctx.prompter.ask(title(), lines, MessageButton::Ok,
                       outcome.skipped.empty() ? MessageKind::Information : MessageKind::Warning);
}

} // namespace brendok
