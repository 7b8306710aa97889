// The review window: opening a statement, the grid of its credits, and the buttons under it.
#include "ui/bank/statement_window.h"

#include "bank/subscriber_lookup.h"
#include "ui/bank/csv_mapping_dialog.h"
#include "ui/bank/subscriber_picker.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/list_grid.h"
#include "ui/screen_fit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace brendok {

namespace {

// Both the entry's caption and the mark by which mappingChosen() and chosenMapping() recognize it,
// since this entry carries no item data.
const QString kNewBank = "Banca noua...";

} // namespace

StatementWindow::StatementWindow(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("ExtrasF");
    setWindowTitle("Extras bancar");
    // Must exist before buildControls(), which hands it to the grid and fills it through
    // showLines().
    m_model = new ListModel<ReviewLine>(ReviewColumns(), this);
    buildControls();
    InstallEnterEscNavigation(this);
    FitOnShow(this, QSize(1000, 620));
}

QWidget* StatementWindow::buildTopBand() {
    auto* band = new QWidget(this);
    QPushButton* open = NamedButton(band, "DeschideB", "&Deschide extras...");
    connect(open, &QPushButton::clicked, this, &StatementWindow::openFile);
    m_fileLabel = new QLabel(band);
    m_fileLabel->setObjectName("Fisier");
    m_format = new QComboBox(band);
    m_format->setObjectName("Format");
    m_format->addItem("CAMT.053", int(StatementFormat::Camt053));
    m_format->addItem("MT940", int(StatementFormat::Mt940));
    m_format->addItem("CSV", int(StatementFormat::Csv));
    // Connected after the items are added: the first item moves the index from -1 to 0, and
    // formatChosen() would then run while m_mapping is still null.
    connect(m_format, &QComboBox::currentIndexChanged, this, &StatementWindow::formatChosen);
    m_mapping = new QComboBox(band);
    m_mapping->setObjectName("Banca");
    m_mapping->setMinimumContentsLength(14);
    // fillMappings() fills this combo after the connection is made, so it relies on m_filling to
    // keep mappingChosen() quiet.
    connect(m_mapping, &QComboBox::currentIndexChanged, this, &StatementWindow::mappingChosen);

    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(open);
    layout->addWidget(m_fileLabel, 1);
    layout->addWidget(new QLabel("Format", band));
    layout->addWidget(m_format);
    layout->addWidget(new QLabel("Banca (CSV)", band));
    layout->addWidget(m_mapping);
    return band;
}

QWidget* StatementWindow::buildButtons() {
    auto* band = new QWidget(this);
    m_pick = NamedButton(band, "AlegeB", "&Alege abonatul...");
    m_later = NamedButton(band, "MaiTarziuB", "&Lasa pentru mai tarziu");
    m_record = NamedButton(band, "InregistreazaB", "&Inregistreaza");
    m_export = NamedButton(band, "ExportaB", "&Exporta nepotrivite");
    QPushButton* close = NamedButton(band, "InchideB", "&Inchide");
    connect(m_pick, &QPushButton::clicked, this, &StatementWindow::pickSubscriber);
    connect(m_later, &QPushButton::clicked, this, &StatementWindow::leaveForLater);
    connect(m_record, &QPushButton::clicked, this, &StatementWindow::recordCredits);
    connect(m_export, &QPushButton::clicked, this, &StatementWindow::exportUnmatched);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {m_pick, m_later, m_record, m_export})
        layout->addWidget(b);
    layout->addStretch();
    layout->addWidget(close);
    return band;
}

void StatementWindow::buildControls() {
    auto* header = HeaderLabel("Extras bancar", this);
    QWidget* top = buildTopBand();
    m_grid = MakeListGrid(this, m_model, "Grid");
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The connection belongs to the selection model the grid has now; giving the grid another
    // model later would replace it and the buttons would stop following the current row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &StatementWindow::updateButtons);
    connect(m_grid, &QTableView::doubleClicked, this, &StatementWindow::pickSubscriber);
    m_summary = new QLabel(this);
    m_summary->setObjectName("Rezumat");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(top);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_summary);
    layout->addWidget(buildButtons());
    // The last three calls need every widget above: formatChosen() touches both combos, and
    // showLines() writes the summary and ends in updateButtons(), which uses the four buttons. No
    // file is open yet, so nothing is read here.
    fillMappings({});
    formatChosen();
    showLines(-1);
}

void StatementWindow::ShowStatements() {
    ShowModally(this, m_modalShowing, [] {});
}

QString StatementWindow::summary() const {
    return m_summary->text();
}

// Rebuilds the list of saved banks and selects `current`. When that name is not in the list the
// first entry is selected, which is "Banca noua..." if there are no saved names to show.
void StatementWindow::fillMappings(const QString& current) {
    std::vector<std::string> names;
    RunShowingErrors(m_ctx.prompter, "Bancile nu au putut fi citite",
                     [&] { names = CsvMappingNames(m_ctx.ws); });
    // Clearing and adding items changes the current index; without the flag each change would
    // reach mappingChosen(), which could open the mapping dialog or read the file again.
    m_filling = true;
    m_mapping->clear();
    for (const std::string& name : names)
        m_mapping->addItem(Q(name), QString::fromStdString(name));
    m_mapping->addItem(kNewBank);
    const int at = m_mapping->findData(current);
    m_mapping->setCurrentIndex(at >= 0 ? at : 0);
    m_filling = false;
}

// The item data holds the enum value as an int, as stored in buildTopBand(); nothing is returned
// when no item is selected.
std::optional<StatementFormat> StatementWindow::chosenFormat() const {
    if (m_format->currentIndex() < 0)
        return std::nullopt;
    return StatementFormat(m_format->currentData().toInt());
}

void StatementWindow::openFile() {
    const QString path = m_ctx.desktop.ChooseFileToOpen(
        this, {"Deschide extras", "Extrase bancare (*.xml *.sta *.940 *.mt940 *.txt *.csv)", {}});
    if (path.isEmpty())
        return;
    // Kept even if recognizing the format fails below, so choosing another format makes
    // formatChosen() try this same file.
    m_path = path;
    m_fileLabel->setText(path);
    std::optional<StatementFormat> guessed;
    if (!RunShowingErrors(m_ctx.prompter, "Extrasul bancar nu a putut fi citit",
                          [&] { guessed = RecognizedFormat(path.toStdString()); })) {
        // The previous statement goes too: its lines must not stay in the grid under the new
        // file's name.
        m_file.reset();
        m_lines.clear();
        showLines(-1);
        return;
    }
    // The flag stops formatChosen() from reading the file while the format is being set.
    // readFile() is called once below instead, which also covers the case where the format stays
    // the same and no signal comes. An unrecognized file is taken as CSV.
    m_filling = true;
    m_format->setCurrentIndex(m_format->findData(int(guessed.value_or(StatementFormat::Csv))));
    m_filling = false;
    m_mapping->setEnabled(chosenFormat() == StatementFormat::Csv);
    readFile();
}

void StatementWindow::formatChosen() {
    m_mapping->setEnabled(chosenFormat() == StatementFormat::Csv);
    if (!m_filling && !m_path.isEmpty())
        readFile();
}

// Choosing "Banca noua..." asks for the mapping at once, even with no file open; cancelling or
// failing to save ends here and leaves the lines as they are. Once saved, fillMappings() selects
// the new name, so the chosenMapping() inside readFile() loads it by name and does not ask again.
void StatementWindow::mappingChosen() {
    if (m_filling)
        return;
    if (m_mapping->currentText() == kNewBank && !chosenMapping())
        return;
    if (!m_path.isEmpty() && chosenFormat() == StatementFormat::Csv)
        readFile();
}

// The saved mapping chosen, or a new one the clerk describes (and that is saved) when "Banca
// noua..." is chosen.
std::optional<CsvMapping> StatementWindow::chosenMapping() {
    std::optional<CsvMapping> mapping;
    if (m_mapping->currentText() != kNewBank) {
        const std::string name = m_mapping->currentData().toString().toStdString();
        RunShowingErrors(m_ctx.prompter, "Banca nu a putut fi citita",
                         [&] { mapping = LoadCsvMapping(m_ctx.ws, name); });
        return mapping;
    }
    CsvMappingDialog dialog(m_ctx.prompter, this);
    mapping = dialog.AskMapping();
    if (!mapping || !RunShowingErrors(m_ctx.prompter, "Banca nu a fost salvata",
                                      [&] { SaveCsvMapping(m_ctx.ws, *mapping); }))
        return std::nullopt;
    // Refilled only after the save, since the names are read back from the workspace.
    fillMappings(QString::fromStdString(mapping->name));
    return mapping;
}

// Drops the old file and its lines first, so every early return leaves an empty grid and m_file
// unset. A CSV needs a mapping, and getting one may open the mapping dialog; the other formats are
// read without one.
bool StatementWindow::readFile() {
    m_file.reset();
    m_lines.clear();
    showLines(-1);
    const std::optional<StatementFormat> format = chosenFormat();
    if (!format)
        return false;
    std::optional<CsvMapping> mapping;
    if (*format == StatementFormat::Csv) {
        mapping = chosenMapping();
        if (!mapping)
            return false;
    }
    // Read into a local and moved into m_file only on success, so a failed read never leaves a
    // half-filled statement open.
    StatementFile file;
    const bool read = RunShowingErrors(m_ctx.prompter, "Extrasul bancar nu a putut fi citit", [&] {
        file = ReadStatementFile(m_path.toStdString(), *format, mapping ? &*mapping : nullptr);
    });
    if (!read)
        return false;
    m_file = std::move(file);
    plan();
    // plan() resets m_file when it fails, so this reports both steps, the reading and the
    // planning.
    return m_file.has_value();
}

// What importing the open file would do now, the clerk's earlier choices forgotten.
void StatementWindow::plan() {
    std::vector<ImportedCredit> planned;
    std::vector<SubscriberChoice> subscribers;
    if (!RunShowingErrors(m_ctx.prompter, "Extrasul bancar nu a putut fi citit", [&] {
            CreateBankTables(m_ctx.ws);
            planned = PlanImport(m_ctx.ws, *m_file);
            subscribers = ReadSubscriberChoices(m_ctx.ws);
        })) {
        m_file.reset();
        m_lines.clear();
        showLines(-1);
        return;
    }
    m_lines.clear();
    for (std::size_t i = 0; i < planned.size(); ++i) {
        ReviewLine line;
        line.credit = std::move(planned[i]);
        // The position in the plan, which ClerkChoices() and confirmIbans() use to find the credit
        // again.
        line.index = i;
        if (!line.credit.match.subscriber.isBlank())
            line.proposedName = NameOf(subscribers, line.credit.match.subscriber);
        m_lines.push_back(std::move(line));
    }
    showLines(m_lines.empty() ? -1 : 0);
}

// Call it after every change to m_lines: it hands the rows to the model, then refreshes the
// summary and the buttons. `current` is the row to select, -1 for none.
void StatementWindow::showLines(int current) {
    m_model->setRows(m_lines);
    if (current >= 0 && current < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current, 0));
    m_summary->setText(m_file ? SummaryText(m_lines) : QString());
    // Called directly because a decision can change what the line allows without the current row
    // moving.
    updateButtons();
}

// The grid row serves as the index into m_lines, so both must keep the same order. The pointer is
// good only until m_lines is cleared or refilled; without a current row, row() is -1 and the
// result is null.
ReviewLine* StatementWindow::currentLine() {
    const int row = m_grid->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(m_lines.size()))
        return nullptr;
    return &m_lines[std::size_t(row)];
}

void StatementWindow::updateButtons() {
    const ReviewLine* line = currentLine();
    // Either kind can be given a subscriber: a proposal can be confirmed or replaced, and a credit
    // left for later, which counts as unmatched, can be brought back. Entries already imported,
    // duplicates and debits are neither.
    const bool open = line != nullptr && (line->toRecord() || line->unmatched());
    m_pick->setEnabled(open);
    m_later->setEnabled(line != nullptr && line->toRecord());
    // This button and the export one look at the whole statement, not at the current line.
    m_record->setEnabled(TotalToRecord(m_lines).count > 0);
    m_export->setEnabled(std::any_of(m_lines.begin(), m_lines.end(),
                                     [](const ReviewLine& l) { return l.unmatched(); }));
}

void StatementWindow::pickSubscriber() {
    ReviewLine* line = currentLine();
    // Repeats the button's condition because a double click on the grid comes here directly,
    // whatever the button's state.
    if (line == nullptr || !(line->toRecord() || line->unmatched()))
        return;
    const int row = m_grid->currentIndex().row();
    std::vector<SubscriberChoice> all;
    if (!RunShowingErrors(m_ctx.prompter, "Abonatii nu au putut fi cititi",
                          [&] { all = ReadSubscriberChoices(m_ctx.ws); }))
        return;
    SubscriberPicker picker(this);
    const std::optional<SubscriberChoice> chosen = picker.Choose(std::move(all));
    if (!chosen)
        return;
    // Picking and leaving for later undo each other, here and in leaveForLater(), so at most one
    // flag is set. Picking the proposed subscriber also counts as a pick, which confirmIbans()
    // takes as a confirmation.
    line->picked = true;
    line->later = false;
    line->chosen = chosen->idab;
    line->chosenName = chosen->name;
    showLines(row);
}

void StatementWindow::leaveForLater() {
    ReviewLine* line = currentLine();
    if (line == nullptr)
        return;
    line->later = true;
    line->picked = false;
    showLines(m_grid->currentIndex().row());
}

} // namespace brendok
