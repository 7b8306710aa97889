/*
 * Shows the acts that match the filters with their next step, and records the day on which acts
 * were received. A filter change runs refresh(), which reads the list anew; reload() first refills
 * the campaign and locality lists, and must run once before the page is of use. Recording a day
 * takes its acts from the selected rows, from typed numbers or from a whole campaign, in that
 * order, and then reads the list again. Letters are printed for the chosen campaign, while the
 * export writes the rows already in the model.
 */
#include "ui/enforcement/case_status_tab.h"

#include "documents/spreadsheet_export.h"
#include "enforcement/act_delivery.h"
#include "enforcement/act_number_list.h"
#include "enforcement/campaign_letters.h"
#include "enforcement/campaigns.h"
#include "reports/campaign_papers.h"
#include "store/calendar.h"
#include "ui/combo_helpers.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/document_viewer.h"
#include "ui/enforcement/campaign_prints.h"
#include "ui/enforcement/delivery_dialog.h"
#include "ui/enforcement/wrapped_columns.h"
#include "ui/list_grid.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

namespace brendok {
namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
// Both values stand beside real campaign numbers in the combo's item data and in
// CaseFilter::campaign, so no real campaign may be numbered -1 or 0.
constexpr int kAnyCampaign = -1;
constexpr int kSingleActs = 0;
// Positions in StatusColumns(), counted from 0; they must follow when a column is moved or
// inserted.
constexpr int kNumberColumn = 1;
constexpr int kDateColumn = 2;
constexpr int kNameColumn = 4;

// The steps as the filter lists them: without the day a step's text carries in the list.
constexpr std::pair<CaseStep, const char*> kSteps[] = {
    {CaseStep::AwaitingDelivery, "asteapta confirmarea"},
    {CaseStep::SummonsDue, "somatie posibila"},
    {CaseStep::SummonsIssued, "somatie emisa"},
    {CaseStep::EnforcementDue, "executare posibila"},
    {CaseStep::Paid, "achitat"},
};

// Sums sort by whole cents: 900 comes before 1000, whereas the texts "9.00" and "10.00" would sort
// the other way round.
QVariant Cents(Money m) {
    return QVariant(qlonglong(m.cents()));
}

// An act's number sorts as a number when it is one ("9" before "10").
QVariant NumberKey(const std::string& number) {
    qlonglong n = 0;
    // The parse has to use up the whole text. "12" gives the number 12, but "12a" stops after two
    // characters and keeps its text as the key, as do an empty number and one too large for 64
    // bits.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
    if (error == std::errc() && end == number.data() + number.size())
        return QVariant(n);
    return QVariant(Q(number));
}

std::vector<SortedColumn<CaseStatus>> StatusColumns() {
    using S = CaseStatus;
    // The order here must match the samples given to FitColumnsToSamples and the column constants
    // above. The key of the last column joins step and day, so rows group by step and then run by
    // day: a step of value 2 from day 45000 gives 2045000. This holds while day numbers stay below
    // 1000000.
    return {
        {"Tipul actului", [](const S& s) { return Q(s.act.kind); }, {}, kLeft, 20},
        {"Numar", [](const S& s) { return Q(s.act.number); },
         [](const S& s) { return NumberKey(s.act.number); }, kLeft, 6},
        {"Data", [](const S& s) { return Q(DateText(s.act.day)); },
         [](const S& s) { return QVariant(s.act.day); }, kLeft, 10},
        {"Primit la", [](const S& s) { return Q(DateText(s.act.deliveredDay)); },
         [](const S& s) { return QVariant(s.act.deliveredDay); }, kLeft, 10},
        {"Abonat", [](const S& s) { return Q(s.act.name); }, {}, kLeft, 24},
        {"Localitatea", [](const S& s) { return Q(s.act.locality); }, {}, kLeft, 12},
        {"Suma actului", [](const S& s) { return Q(s.act.total.fixed2()); },
         [](const S& s) { return Cents(s.act.total); }, kRight, 9},
        {"Achitat de atunci", [](const S& s) { return Q(s.paidSince.fixed2()); },
         [](const S& s) { return Cents(s.paidSince); }, kRight, 9},
        {"Rest de plata", [](const S& s) { return Q(s.stillOwed.fixed2()); },
         [](const S& s) { return Cents(s.stillOwed); }, kRight, 9},
        {"Pasul urmator", [](const S& s) { return Q(StepText(s)); },
         [](const S& s) { return QVariant(qlonglong(s.step) * 1000000 + s.stepFrom); }, kLeft, 24},
    };
}

QString CampaignText(const CampaignSummary& c) {
    return QString("%1 - %2 din %3 (%4 acte)")
        .arg(c.campaign)
        .arg(Q(c.type))
        .arg(Q(DateText(c.day)))
        .arg(c.acts);
}

// Whole lines, each as the message dialog shows them, for numbers that named no single act.
QStringList NumberProblems(const ActsByNumber& found) {
    QStringList lines;
    if (!found.missing.empty())
        lines << "Nu exista acte cu numerele: " + Q(ActNumbersText(found.missing)) + ".";
    if (!found.repeated.empty())
        lines << "Mai multe acte au numerele: " + Q(ActNumbersText(found.repeated)) +
                     "; alegeti campania.";
    // An empty list means that every number named exactly one act; actsByNumber() takes it as
    // leave to go on.
    return lines;
}

} // namespace

// Builds the widgets and their connections only. The campaign and locality combos and the grid
// stay empty until reload() is called.
CaseStatusTab::CaseStatusTab(AppContext& ctx, QWidget* parent) : QWidget(parent), m_ctx(ctx) {
    setObjectName("SituatieTab");
    m_campaign = new QComboBox(this);
    m_campaign->setObjectName("Campania");
    m_campaign->setMinimumContentsLength(48);
    m_locality = new QComboBox(this);
    m_locality->setObjectName("Localitate");
    m_locality->setMinimumContentsLength(16);
    m_step = new QComboBox(this);
    m_step->setObjectName("Pasul");
    // The -1 marks "no step filter" for filter(), which takes any value from 0 up as a CaseStep.
    m_step->addItem("(toti)", -1);
    for (const auto& [step, text] : kSteps)
        m_step->addItem(text, static_cast<int>(step));
    // Today comes from the workspace's clock. reload() leaves this day alone, so a day the clerk
    // has set stays.
    m_asOf = new DateEdit(DateOfDay(ctx.ws.clock().today()), this);
    m_asOf->setObjectName("LaData");

    m_model = new SortedListModel<CaseStatus>(StatusColumns(), false, this);
    m_grid = MakeListGrid(this, m_model, "Grid");
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Ten columns on a 1024-pixel screen: names and places give way, with their whole text as
    // a tooltip.
    FitColumnsToSamples(m_grid,
                        {"Instiintare de plata", "00000", "00.00.0000", "00.00.0000",
                         "POPESCU ION VASI", "TARGU NEA", "000000.00", "000000.00", "000000.00",
                         "somatie posibila din 00.00.0000"},
                        kNameColumn);
    m_grid->setSortingEnabled(true);
    // Section -1 leaves no arrow on any heading, as the list starts in an order of its own, by day
    // and number, that no single heading could show.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);

    m_deliveredButton = NamedButton(this, "PrimitBut", "&Data primirii...");
    m_lettersButton = NamedButton(this, "ScrisoriBut", "&Listeaza scrisorile");
    m_exportButton = NamedButton(this, "ExportBut", "&Exporta");
    connect(m_deliveredButton, &QPushButton::clicked, this, &CaseStatusTab::markDelivered);
    connect(m_lettersButton, &QPushButton::clicked, this, &CaseStatusTab::printLetters);
    connect(m_exportButton, &QPushButton::clicked, this, &CaseStatusTab::exportList);
    // activated fires only when the user picks an entry, not when code changes the index. The fill
    // methods can thus clear and refill the combos without setting off a read for each change.
    for (QComboBox* combo : {m_campaign, m_locality, m_step})
        connect(combo, &QComboBox::activated, this, &CaseStatusTab::refresh);
    // A day is read when it has been typed whole, not at every digit.
    connect(m_asOf, &QDateEdit::editingFinished, this, &CaseStatusTab::refresh);
    // One dialog serves every click on the button; markDelivered() reads its answers right after
    // it closes.
    m_delivery = new DeliveryDialog(ctx.ws.clock(), this);

    auto* filters = new QGridLayout;
    auto* campaignRow = new QHBoxLayout;
    campaignRow->addWidget(new QLabel("Campania", this));
    campaignRow->addWidget(m_campaign);
    campaignRow->addStretch();
    filters->addLayout(campaignRow, 0, 0);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Localitatea", this));
    row->addWidget(m_locality);
    row->addSpacing(12);
    row->addWidget(new QLabel("Pasul", this));
    row->addWidget(m_step);
    row->addSpacing(12);
    row->addWidget(new QLabel("La data", this));
    row->addWidget(m_asOf);
    row->addStretch();
    filters->addLayout(row, 1, 0);
    auto* foot = new QHBoxLayout;
    for (QPushButton* b : {m_deliveredButton, m_lettersButton, m_exportButton})
        foot->addWidget(b);
    foot->addStretch();
    auto* page = new QVBoxLayout(this);
    page->addLayout(filters);
    page->addWidget(m_grid, 1);
    page->addLayout(foot);
}

void CaseStatusTab::reload() {
    fillCampaigns();
    fillLocalities();
    refresh();
}

void CaseStatusTab::fillCampaigns() {
    // The choice is remembered by campaign number, because an entry's position shifts when new
    // campaigns join the list. A combo not yet filled has no data and counts as "(toate)".
    const int keep =
        m_campaign->currentData().isValid() ? m_campaign->currentData().toInt() : kAnyCampaign;
    m_campaign->clear();
    // The fixed entries go in before the read, so they are there even when reading the campaigns
    // fails.
    m_campaign->addItem("(toate)", kAnyCampaign);
    m_campaign->addItem("(acte individuale)", kSingleActs);
    RunShowingErrors(m_ctx.prompter, "Campaniile nu au putut fi citite", [&] {
        for (const CampaignSummary& c : Campaigns(m_ctx.ws))
            m_campaign->addItem(CampaignText(c), c.campaign);
    });
    // findData gives -1 when the remembered campaign is no longer listed; max turns that into 0,
    // the "(toate)" entry.
    m_campaign->setCurrentIndex(std::max(m_campaign->findData(keep), 0));
}

void CaseStatusTab::fillLocalities() {
    const QString keep = m_locality->currentText();
    m_locality->clear();
    m_locality->addItem("(toate)");
    RunShowingErrors(m_ctx.prompter, "Localitatile nu au putut fi citite",
                     [&] { FillComboDistinct(m_locality, m_ctx.ws.db(), "Abonat", "", "LOC"); });
    SelectComboText(m_locality, keep);
    // A locality that has gone from the list falls back to "(toate)", which filter() recognises by
    // its index 0.
    if (m_locality->currentIndex() < 0)
        m_locality->setCurrentIndex(0);
}

std::optional<int> CaseStatusTab::chosenCampaign() const {
    // An empty combo has no data, which toInt() turns into 0, so it too ends as "no campaign
    // chosen".
    const int campaign = m_campaign->currentData().toInt();
    if (campaign == kAnyCampaign || campaign == kSingleActs)
        return std::nullopt;
    return campaign;
}

CaseFilter CaseStatusTab::filter() const {
    CaseFilter f;
    // Unlike chosenCampaign(), this passes -1 and 0 on as they are. The validity check matters
    // because missing data would read as 0 and narrow the list to single acts.
    f.campaign =
        m_campaign->currentData().isValid() ? m_campaign->currentData().toInt() : kAnyCampaign;
    if (m_locality->currentIndex() > 0)
        f.locality = m_locality->currentText().toStdString();
    if (const int step = m_step->currentData().toInt(); step >= 0)
        f.steps.push_back(static_cast<CaseStep>(step));
    return f;
}

int CaseStatusTab::asOf() const {
    return DayOfDate(m_asOf->date());
}

void CaseStatusTab::refresh() {
    // If the read fails this stays empty, so the grid is cleared rather than left with rows that
    // belong to other filters.
    std::vector<CaseStatus> statuses;
    RunShowingErrors(m_ctx.prompter, "Situatia nu a putut fi citita",
                     [&] { statuses = CaseStatuses(m_ctx.ws, asOf(), filter()); });
    // Moving the arrow on a sortable grid makes the view sort its model, so this comes before the
    // two sorts below. Those go to the model directly and leave the headings without an arrow.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->setRows(std::move(statuses));
    // Within a day, acts in the order of their numbers ("9" before "10").
    m_model->sort(kNumberColumn, Qt::AscendingOrder);
    // The day is sorted last because it is the main order; the number order survives within a day
    // only as long as the model's sort leaves equal rows in place.
    m_model->sort(kDateColumn, Qt::AscendingOrder);
    m_grid->clearSelection();
    const bool any = m_model->rowCount() > 0;
    m_exportButton->setEnabled(any);
}

std::vector<RecordId> CaseStatusTab::selectedActs() const {
    std::vector<RecordId> acts;
    // Grid rows are looked up in m_model directly, which requires that no proxy model sits between
    // the two. Record ids are returned, as row numbers lose their meaning once the list is sorted
    // or read again.
    for (const QModelIndex& index : m_grid->selectionModel()->selectedRows())
        if (const CaseStatus* s = m_model->rowAt(index.row()))
            acts.push_back(s->act.id);
    return acts;
}

// Decides which acts the day applies to. Selected rows win over everything; without them typed
// numbers are looked up, and with no numbers either, the chosen campaign is marked whole. The
// dialog's wording and its number field are set beforehand to match the case.
void CaseStatusTab::markDelivered() {
    const std::vector<RecordId> selected = selectedActs();
    const std::optional<int> campaign = chosenCampaign();
    QString scope;
    DeliveryDialog::Numbers numbers = DeliveryDialog::Numbers::WithKind;
    if (!selected.empty()) {
        scope = QString("Pentru actele selectate (%1).").arg(selected.size());
        numbers = DeliveryDialog::Numbers::None;
    } else if (campaign) {
        scope = QString("Pentru toate actele campaniei nr. %1, sau numai pentru cele cu "
                        "numerele scrise mai jos.")
                    .arg(*campaign);
        numbers = DeliveryDialog::Numbers::Campaign;
    } else {
        scope = "Pentru actele cu numerele scrise mai jos.";
    }
    if (!m_delivery->ChooseDelivery(scope, numbers))
        return;
    const int day = m_delivery->chosenDay();
    const QString typed = m_delivery->typedNumbers();
    std::vector<RecordId> acts = selected;
    // Numbers count only when no row was selected. An empty result from actsByNumber() means the
    // clerk has already seen a message, so nothing more is said here.
    if (acts.empty() && !typed.isEmpty()) {
        const auto named = actsByNumber(typed, m_delivery->chosenKind());
        if (!named)
            return;
        acts = *named;
    }
    // Past this check, an empty list of acts guarantees a chosen campaign, which the dereference
    // of *campaign below relies on.
    if (acts.empty() && !campaign) {
        m_ctx.prompter.ask("Data primirii", {QString(), "Scrieti numerele actelor primite."},
                           MessageButton::Ok, MessageKind::Error);
        return;
    }
    std::optional<DeliveryOutcome> outcome;
    RunShowingErrors(m_ctx.prompter, "Data primirii nu a fost trecuta", [&] {
        outcome = acts.empty() ? MarkCampaignDelivered(m_ctx.ws, *campaign, day)
                               : MarkActsDelivered(m_ctx.ws, acts, day);
    });
    // No outcome means the marking failed and its error was shown; the list is then left as it
    // was.
    if (!outcome)
        return;
    refresh();
    reportDelivery(outcome->marked, outcome->unknown);
}

// It is all or nothing: if one of several typed numbers is missing or fits more than one act, no
// act is returned and no day is recorded for the others.
std::optional<std::vector<RecordId>> CaseStatusTab::actsByNumber(const QString& numbers,
                                                                 const QString& kind) {
    std::optional<std::vector<RecordId>> acts;
    RunShowingErrors(m_ctx.prompter, "Data primirii nu a fost trecuta", [&] {
        const std::vector<std::int64_t> wanted = ParseActNumbers(numbers.toStdString());
        std::vector<ActRow> pool;
        // Within a campaign, its own acts are searched, whatever the locality and step filters
        // say. Otherwise the search covers the acts of the chosen kind that pass the campaign and
        // locality filters.
        if (const std::optional<int> campaign = chosenCampaign()) {
            pool = ActsOfCampaign(m_ctx.ws, *campaign);
        } else {
            CaseFilter among = filter();
            // The step filter is dropped so that an act can be found by its number even when its
            // present step keeps it out of the list.
            among.steps.clear();
            for (CaseStatus& s : CaseStatuses(m_ctx.ws, asOf(), among))
                if (Q(s.act.kind) == kind)
                    pool.push_back(std::move(s.act));
        }
        const ActsByNumber found = FindActsByNumber(pool, wanted);
        const QStringList problems = NumberProblems(found);
        if (!problems.isEmpty()) {
            m_ctx.prompter.ask("Data primirii",
                               QStringList{QString()} + problems +
                                   QStringList{"Nu am trecut nicio data."},
                               MessageButton::Ok, MessageKind::Error);
            // Leaves only the lambda; acts is still unset, which tells the caller to stop.
            return;
        }
        acts = found.acts;
    });
    return acts;
}

void CaseStatusTab::reportDelivery(const std::vector<RecordId>& marked,
                                   const std::vector<std::string>& unknown) {
    QStringList lines{QString(),
                      QString("Data primirii a fost trecuta la %1 acte.").arg(marked.size())};
    // Acts that could not be found do not undo the rest: the count above still stands, and the
    // message becomes a warning that names them.
    if (!unknown.empty())
        lines << "Nu mai exista actele: " + Q(unknown).join(", ") + ".";
    m_ctx.prompter.ask("Data primirii", lines, MessageButton::Ok,
                       unknown.empty() ? MessageKind::Information : MessageKind::Warning);
}

// Only the campaign filter counts here. Locality, step and selected rows do not narrow the
// letters, which are printed for all acts ActsOfCampaign returns.
void CaseStatusTab::printLetters() {
    const std::optional<int> campaign = chosenCampaign();
    if (!campaign) {
        m_ctx.prompter.ask("Listare scrisori",
                           {QString(), "Alegeti campania ale carei scrisori le listati."},
                           MessageButton::Ok, MessageKind::Error);
        return;
    }
    PrintCampaignLetters(m_ctx, ActsOfCampaign(m_ctx.ws, *campaign), false,
                         "Scrisorile nu au fost listate");
}

void CaseStatusTab::exportList() {
    // Exports the model's present rows without reading them again, so the workbook matches the
    // list on screen; the day from the filter goes along with them.
    RunShowingErrors(m_ctx.prompter, "Situatia nu a fost listata", [&] {
        SpreadsheetExport engine(m_ctx.ws.paths().tempFolder);
        ProgressScope progress;
        // Lets the engine have pending events handled while it works, so the window can repaint
        // during a long export.
        engine.setBreather([] { QCoreApplication::processEvents(); });
        ShowDocument(
            m_ctx,
            PrintCaseStatuses(m_ctx.ws, engine, m_ctx.admin.unitName, m_model->rows(), asOf()),
            false);
    });
}

} // namespace brendok
