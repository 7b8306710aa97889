// The subscriber dialog: controls built in code, the enabling of the leaving and exemption days,
// and the save that checks the form and points at the field at fault.
#include "ui/subscribers/subscriber_dialog.h"

#include "store/column_widths.h"
#include "store/workspace.h"
#include "ui/capitals.h"
#include "ui/combo_helpers.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/numeric_edit.h"
#include "ui/prompter.h"
#include "ui/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

namespace {

std::string S(const QString& text) {
    return text.toStdString();
}

// A text field that types in capitals; `maxLength` is the width of its column.
QLineEdit* CapitalsField(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    TypeInCapitals(edit);
    return edit;
}

// An editable list of the values already in use, typed in capitals.
QComboBox* CapitalsList(QWidget* parent, const char* name, int maxLength) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    // Must come before lineEdit() is used below: a combo box that is not editable has no line edit
    // and gives back null.
    combo->setEditable(true);
    // Enter moves on; it must not add what was typed to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(maxLength);
    TypeInCapitals(combo);
    return combo;
}

QDateEdit* DateField(QWidget* parent, const char* name) {
    auto* edit = new DateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("dd.MM.yyyy");
    edit->setCalendarPopup(true);
    return edit;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// Shows `text` unless the field holds it already, so the caret stays put when nothing changed.
void ShowText(QLineEdit* edit, const std::string& text) {
    if (edit->text() != Q(text))
        edit->setText(Q(text));
}

// setEditText writes the edit line alone, so a cleaned value that is not among the items is shown
// without joining them.
void ShowText(QComboBox* combo, const std::string& text) {
    if (combo->currentText() != Q(text))
        combo->setEditText(Q(text));
}

} // namespace

// The controls have to exist before updateEnabling() reads the boxes. m_adding starts out true, so
// a freshly built dialog has the enabling of a new subscriber until ExecuteSubscriberDialog()
// decides otherwise.
SubscriberDialog::SubscriberDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TAddAbon");
    setWindowTitle("Abonati");
    buildControls();
    InstallEnterEscNavigation(this);
    updateEnabling();
}

void SubscriberDialog::buildControls() {
    m_header = HeaderLabel("Adaugare Abonat", this);
    m_nume = CapitalsField(this, "Nume", kNumeWidth);
    m_tipPfc = new QComboBox(this);
    m_tipPfc->setObjectName("TipPFC");
    // The positions matter: fill() and form() work by index, 0 for FIZICA and 1 for JURIDICA.
    // Reordering or inserting an item changes what is read and saved.
    m_tipPfc->addItems({"FIZICA", "JURIDICA"});
    m_cnpCui = CapitalsField(this, "CNPCUI", kCnpWidth);
    m_rol = CapitalsField(this, "ROL", kRolWidth);
    auto* identity = new QGridLayout;
    identity->addWidget(new QLabel("Nume si prenume", this), 0, 0);
    identity->addWidget(m_nume, 0, 1, 1, 3);
    identity->addWidget(new QLabel("Tip Persoana", this), 1, 0);
    identity->addWidget(m_tipPfc, 1, 1);
    identity->addWidget(new QLabel("C.N.P./CUI", this), 1, 2);
    identity->addWidget(m_cnpCui, 1, 3);
    identity->addWidget(new QLabel("ROL unic", this), 2, 0);
    identity->addWidget(m_rol, 2, 1);

    m_nrPers = new NumericEdit(this);
    m_nrPers->setObjectName("NrPers");
    m_nrPers->setMaskInt(3);
    m_nrPers->setMaxLength(3);
    m_dataIn = DateField(this, "DataInD");
    m_dataOutCheck = CheckBox(this, "DataOutCheck", "Scos din evidenta la data de");
    m_dataOut = DateField(this, "DataOut");
    m_dataScutCheck = CheckBox(this, "DataScutCheck", "Scutit pana la data de");
    m_dataScut = DateField(this, "DataScut");
    m_obs = new QLineEdit(this);
    m_obs->setObjectName("Obs");
    // The notes are edited here as one text, with room for two column widths together.
    m_obs->setMaxLength(kObsWidth + kObs2Width);
    auto* dates = new QGridLayout;
    dates->addWidget(new QLabel("Numar de persoane", this), 0, 0);
    dates->addWidget(m_nrPers, 0, 1, Qt::AlignLeft);
    dates->addWidget(new QLabel("Luat in evidenta de la data", this), 1, 0);
    dates->addWidget(m_dataIn, 1, 1, Qt::AlignLeft);
    dates->addWidget(m_dataOutCheck, 2, 0);
    dates->addWidget(m_dataOut, 2, 1, Qt::AlignLeft);
    dates->addWidget(m_dataScutCheck, 3, 0);
    dates->addWidget(m_dataScut, 3, 1, Qt::AlignLeft);
    dates->addWidget(new QLabel("Observatii", this), 4, 0);
    dates->addWidget(m_obs, 4, 1);

    m_memoBut = new QPushButton("&Memoreaza", this);
    m_memoBut->setObjectName("MemoBut");
    m_renuntBut = new QPushButton("&Renunt", this);
    m_renuntBut->setObjectName("RenuntBut");
    // Push buttons in a QDialog are auto-default, so Enter pressed in a field would click one of
    // them instead of moving to the next field.
    for (QPushButton* b : {m_memoBut, m_renuntBut})
        b->setAutoDefault(false);
    // Saving goes through memorize(), which calls accept() itself once the checks and questions
    // are passed; wiring the button straight to accept() would skip them and leave m_record stale.
    connect(m_memoBut, &QPushButton::clicked, this, &SubscriberDialog::memorize);
    connect(m_renuntBut, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_memoBut);
    buttons->addWidget(m_renuntBut);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addLayout(identity);
    layout->addWidget(buildAddress());
    layout->addWidget(buildContract());
    layout->addLayout(dates);
    layout->addLayout(buttons);

    // toggled is also emitted when code changes a box, so ClearSubscriberDialog() and fill() can
    // set off these two slots as well as the user.
    connect(m_dataOutCheck, &QCheckBox::toggled, this, &SubscriberDialog::leavingToggled);
    connect(m_dataScutCheck, &QCheckBox::toggled, this, &SubscriberDialog::exemptionToggled);

    // The order the fields are shown in: someone typing from the top must never land in the
    // number of persons while still thinking of the contract above it.
    QWidget* const order[] = {m_nume,   m_tipPfc,       m_cnpCui,   m_rol,           m_loc,
                              m_strada, m_nr,           m_nrCon,    m_dataCon,       m_nrPers,
                              m_dataIn, m_dataOutCheck, m_dataOut,  m_dataScutCheck, m_dataScut,
                              m_obs,    m_memoBut,      m_renuntBut};
    // Links each control to the one before it, hence the start at 1. It has to stay after
    // buildAddress() and buildContract(), which create five of the controls in the array; before
    // that their pointers are null.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Creates the address fields and sets their members; the caller places the returned box in the
// layout. The two lists are empty until ClearSubscriberDialog() fills them from the database.
QWidget* SubscriberDialog::buildAddress() {
    auto* address = new QGroupBox("Adresa", this);
    m_loc = CapitalsList(address, "Loc", kLocWidth);
    m_strada = CapitalsList(address, "Strada", kStradaWidth);
    m_nr = CapitalsField(address, "Nr", kNrWidth);
    auto* form = new QFormLayout(address);
    form->addRow("Localitatea", m_loc);
    form->addRow("Strada", m_strada);
    form->addRow("Numarul", m_nr);
    return address;
}

QWidget* SubscriberDialog::buildContract() {
    auto* contract = new QGroupBox("Contract", this);
    m_nrCon = CapitalsField(contract, "NrConE", kNrconWidth);
    m_dataCon = DateField(contract, "DataConE");
    auto* row = new QHBoxLayout(contract);
    row->addWidget(new QLabel("Numar", contract));
    row->addWidget(m_nrCon);
    row->addWidget(new QLabel(" / ", contract));
    row->addWidget(m_dataCon);
    row->addStretch();
    return contract;
}

// The entry day is chosen only for a new subscriber, the leaving day only for a stored one. A
// subscriber who leaves is not exempt from anything any more.
void SubscriberDialog::updateEnabling() {
    const bool leaves = m_dataOutCheck->isChecked();
    m_dataIn->setEnabled(m_adding);
    m_dataOutCheck->setEnabled(!m_adding);
    m_dataOut->setEnabled(!m_adding && leaves);
    m_dataScutCheck->setEnabled(!m_adding && !leaves);
    // The exemption day needs three things: a stored subscriber, no leaving day and its own box
    // ticked. With both boxes ticked, the leaving day is open and the exemption box and day are
    // closed, though the exemption box keeps its tick.
    m_dataScut->setEnabled(!m_adding && !leaves && m_dataScutCheck->isChecked());
}

// Unticking the leaving day makes the exemption and its day available again at once; the day
// is only stored when its box is ticked.
void SubscriberDialog::leavingToggled(bool leaves) {
    // For a new subscriber these controls stay closed; without this return, unticking the box from
    // code would open the exemption box.
    if (m_adding)
        return;
    m_dataOut->setEnabled(leaves);
    m_dataScutCheck->setEnabled(!leaves);
    m_dataScut->setEnabled(!leaves);
}

void SubscriberDialog::exemptionToggled(bool exempt) {
    if (m_adding)
        return;
    m_dataScut->setEnabled(exempt);
}

// Also the first step before fill(), which relies on the state left here. m_record is not touched,
// so record() keeps the last saved values until the next successful memorize().
void SubscriberDialog::ClearSubscriberDialog() {
    m_editedIdab = RecordId(0);
    for (QLineEdit* edit : {m_nume, m_cnpCui, m_rol, m_nrCon, m_nr, m_obs})
        edit->clear();
    m_tipPfc->setCurrentIndex(0);
    for (auto [combo, column] : {std::pair{m_loc, "LOC"}, std::pair{m_strada, "STRADA"}}) {
        combo->clear();
        FillComboDistinct(combo, m_ctx.ws.db(), "Abonat", "", column);
        // Qt makes the first item added to an empty combo box current, which would give a new
        // subscriber an address nobody chose. This and the next line leave no item selected and no
        // text.
        combo->setCurrentIndex(-1);
        combo->clearEditText();
    }
    m_nrPers->setText("0");
    // Today comes from the workspace's clock, the same one confirmed() uses, and not from the
    // system date.
    const QDate today = DateOfDay(m_ctx.ws.clock().today());
    // The leaving and exemption days get a value even with their boxes unticked: fill() skips them
    // when the subscriber has none, and they would otherwise still show the previous subscriber's
    // days.
    for (QDateEdit* date : {m_dataCon, m_dataIn, m_dataOut, m_dataScut})
        date->setDate(today);
    m_dataOutCheck->setChecked(false);
    m_dataScutCheck->setChecked(false);
}

// For a change the caller must have run ClearSubscriberDialog() and then fill(); here the fields
// are left as they are. m_adding is set first because the slots set off by clearing look at it.
bool SubscriberDialog::ExecuteSubscriberDialog(bool add) {
    m_adding = add;
    if (add)
        ClearSubscriberDialog();
    m_header->setText(add ? "Adaugare Abonat" : "Modificare Abonat");
    // Has to follow the filling and the setting of m_adding. While fill() ran, m_adding still held
    // the value of the previous showing, so the toggle slots may have returned early or opened the
    // wrong controls; this settles it from the final state.
    updateEnabling();
    m_nume->setFocus();
    return exec() == QDialog::Accepted;
}

void SubscriberDialog::fill(const Subscriber& s) {
    m_editedIdab = s.idab;
    m_nume->setText(Q(s.nume));
    // Any value other than "F", a blank one included, is shown as JURIDICA.
    m_tipPfc->setCurrentIndex(s.tippf == "F" ? 0 : 1);
    m_cnpCui->setText(Q(s.cnp));
    m_rol->setText(Q(s.rol));
    m_loc->setEditText(Q(s.loc));
    m_strada->setEditText(Q(s.strada));
    m_nr->setText(Q(s.nr));
    m_dataIn->setDate(DateOfDay(s.datain));
    // Zero or less means no exemption: the box is unticked and the day stays at the one
    // ClearSubscriberDialog() set.
    m_dataScutCheck->setChecked(s.datascut > 0);
    if (s.datascut > 0)
        m_dataScut->setDate(DateOfDay(s.datascut));
    // Values up to 100 are left over from old data, not days anyone left on.
    m_dataOutCheck->setChecked(s.dataout > 100);
    // The same limit as for the box: 100 leaves it unticked with the day untouched, 101 ticks it
    // and is shown as a day.
    if (s.dataout > 100)
        m_dataOut->setDate(DateOfDay(s.dataout));
    m_nrPers->setText(QString::number(s.nrpers));
    m_nrCon->setText(Q(s.nrcon));
    m_dataCon->setDate(DateOfDay(s.datacon));
    m_obs->setText(Q(NotesText(s)));
}

// Reads the controls as they stand and checks nothing. Both optional days are passed on even when
// their boxes are unticked, so a reader must look at leaves and exempt before using dataout and
// datascut.
SubscriberForm SubscriberDialog::form() const {
    SubscriberForm f;
    f.nume = S(m_nume->text());
    f.cnpcui = S(m_cnpCui->text());
    f.rol = S(m_rol->text());
    f.loc = S(m_loc->currentText());
    f.strada = S(m_strada->currentText());
    f.nr = S(m_nr->text());
    f.nrcon = S(m_nrCon->text());
    f.obs = S(m_obs->text());
    f.juridical = m_tipPfc->currentIndex() == 1;
    // Hundredths of a person: 3 in the field is carried as 300.
    f.persons100 = m_nrPers->value100();
    f.datacon = DayOfDate(m_dataCon->date());
    f.datain = DayOfDate(m_dataIn->date());
    f.leaves = m_dataOutCheck->isChecked();
    f.dataout = DayOfDate(m_dataOut->date());
    f.exempt = m_dataScutCheck->isChecked();
    f.datascut = DayOfDate(m_dataScut->date());
    return f;
}

// Writes back the texts and the number of persons; the person type, days and boxes are left as the
// user set them.
void SubscriberDialog::showCleaned(const SubscriberForm& cleaned) {
    ShowText(m_nume, cleaned.nume);
    ShowText(m_cnpCui, cleaned.cnpcui);
    ShowText(m_rol, cleaned.rol);
    ShowText(m_nrCon, cleaned.nrcon);
    ShowText(m_loc, cleaned.loc);
    ShowText(m_strada, cleaned.strada);
    ShowText(m_nr, cleaned.nr);
    ShowText(m_obs, cleaned.obs);
    // Compared in hundredths but shown in whole persons: 300 becomes "3".
    if (m_nrPers->value100() != cleaned.persons100)
        m_nrPers->setText(QString::number(cleaned.persons100 / 100));
}

QWidget* SubscriberDialog::controlOf(SubscriberField field) const {
    // Without a default case, a compiler that checks enum switches can point out a new
    // SubscriberField that has no control here. The return after the switch covers a value outside
    // the enumerators.
    switch (field) {
    case SubscriberField::Name:
        return m_nume;
    case SubscriberField::Code:
        return m_cnpCui;
    case SubscriberField::Locality:
        return m_loc;
    case SubscriberField::LeavingDate:
        return m_dataOut;
    case SubscriberField::ExemptionDate:
        return m_dataScut;
    }
    return m_nume;
}

void SubscriberDialog::memorize() {
    const SubscriberCheck check = CheckSubscriberForm(form());
    // Shown before the problem is reported, so the user sees the text that was actually judged,
    // and it stays in the fields if the save stops here.
    showCleaned(check.cleaned);
    if (check.problem) {
        m_ctx.prompter.ShowProblem(Q(check.problem->text), controlOf(check.problem->field));
        return;
    }
    if (!confirmed(check.record))
        return;
    // Must be set before accept(), because the caller reads record() as soon as the dialog closes.
    // A problem or a "Nu" returns earlier and leaves the old record in place.
    m_record = check.record;
    accept();
}

// The values the checks let through but that are likelier slips than facts: each is asked
// about, and a "Nu" leaves the user in the field to mend.
bool SubscriberDialog::confirmed(const Subscriber& record) {
    // A blank code is not looked up; the question about a shared code then gets an empty list of
    // holders.
    const std::vector<Subscriber> holders = record.cnp.empty()
                                                ? std::vector<Subscriber>{}
                                                : ReadSubscribersWithCode(m_ctx.ws, record.cnp);
    // Both questions are worked out before the first is asked, and an empty one is skipped.
    // m_editedIdab goes along separately because the checked record carries idab 0 and cannot
    // itself tell which stored subscriber is being changed.
    const std::pair<std::optional<std::string>, QWidget*> questions[] = {
        {PersonsQuestion(record), m_nrPers},
        {SharedCodeQuestion(record, m_editedIdab, holders, m_ctx.ws.clock().today()), m_cnpCui},
    };
    for (const auto& [question, field] : questions) {
        if (!question)
            continue;
        // Any answer but Yes stops the save at this field, and a question still waiting is not
        // asked until the next attempt.
        if (m_ctx.prompter.ask("Abonati", {Q(*question)}, kYesNo, MessageKind::Confirmation) !=
            MessageAnswer::Yes) {
            field->setFocus();
            return false;
        }
    }
    return true;
}

} // namespace brendok
