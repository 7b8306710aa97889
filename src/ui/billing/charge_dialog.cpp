/*
 * Builds one modal form for a charge and turns its controls into a checked NewCharge. The
 * constructor makes the controls once and gives them starting values; ExecuteChargeDialog then
 * resets the fields that belong to a single charge and runs the dialog. Saving goes through
 * memorize, which reads the controls with form(), passes them to CheckChargeForm, looks for an
 * overlapping charge in the workspace and only then stores m_charge and closes. A refusal at
 * either check leaves the dialog open with the values still in it.
 */
#include "ui/billing/charge_dialog.h"

#include "store/column_widths.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/numeric_edit.h"
#include "ui/widget_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdlib>

namespace brendok {

namespace {

// std::abs keeps a negative maskInt from narrowing the field. The object name is set here for each
// numeric field of the dialog.
NumericEdit* NumericField(QWidget* parent, const char* name, int maskInt, int maskZec = 0) {
    auto* edit = new NumericEdit(parent);
    edit->setObjectName(name);
    edit->setMaskInt(maskInt);
    edit->setMaskZec(maskZec);
    // Wide enough for the digits the masks allow, no wider.
    const int digits = std::abs(maskInt) + maskZec + (maskZec > 0 ? 1 : 0) + 1;
    // Rata with masks 8 and 2 gives 8 + 2 + 1 for the decimal separator + 1 = 12 digits, so the
    // field is as wide as 14 zeros. MinPers with 3 and no decimals gives 4, so 6 zeros.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(digits + 2, u'0')));
    return edit;
}

QRadioButton* Radio(QWidget* parent, const char* name, const char* caption) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), parent);
    radio->setObjectName(name);
    return radio;
}

// value100() is the value times one hundred, so 12 in the field is 1200 and comes back as 12. The
// integer division drops any decimals.
int WholeValue(const NumericEdit* edit) {
    return static_cast<int>(edit->value100() / 100);
}

} // namespace

// The pointers to the controls are null until buildControls() has run, so it must come before the
// defaults. The reset at the end makes form() usable even before the first ExecuteChargeDialog.
ChargeDialog::ChargeDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TAddCont");
    setWindowTitle("Conturi");
    buildControls();
    InstallEnterEscNavigation(this);
    // The values a first use starts from; later uses keep what was chosen.
    m_minPers->setText("0");
    m_maxPers->setText("0");
    m_perLuniEdit->setText("0");
    m_ziuaImp->setValue(1);
    // Only set here: resetForNewCharge leaves the pricing pair alone, so a later use opens with
    // the pricing chosen last.
    m_pretPerPers->setChecked(true);
    resetForNewCharge();
}

// Runs once, from the constructor. The widgets get Qt parents, which delete them, so the member
// pointers never need a delete.
void ChargeDialog::buildControls() {
    auto* header = HeaderLabel("Adaugare Cont", this);

    m_denum = new QLineEdit(this);
    m_denum->setObjectName("Denum");
    // The typed name is held to the width of the stored column.
    m_denum->setMaxLength(kDenumWidth);
    m_rata = NumericField(this, "Rata", 8, 2);
    // 8 whole digits, the separator and 2 decimals make 11 characters.
    m_rata->setMaxLength(11);
    auto* nameRow = new QGridLayout;
    nameRow->addWidget(new QLabel("Denumire Cont", this), 0, 0);
    nameRow->addWidget(m_denum, 0, 1);
    nameRow->addWidget(new QLabel("Suma (lei)", this), 1, 0);
    nameRow->addWidget(m_rata, 1, 1, Qt::AlignLeft);

    auto* distribution = new QGroupBox("Mod de distribuire debit", this);
    m_noPePers = Radio(distribution, "NoPePers", "La toti abonatii");
    m_pePers = Radio(distribution, "PePers", "La abonati cu numar de persoane de minim");
    m_minPers = NumericField(distribution, "MinPers", 3);
    m_maxPers = NumericField(distribution, "MaxPers", 4);
    auto* band = new QHBoxLayout;
    band->addWidget(m_pePers);
    band->addWidget(m_minPers);
    band->addWidget(new QLabel("si maxim", distribution));
    band->addWidget(m_maxPers);
    band->addStretch();
    auto* distributionLayout = new QVBoxLayout(distribution);
    distributionLayout->addWidget(m_noPePers);
    distributionLayout->addLayout(band);

    auto* pricing = new QGroupBox("Mod de calcul", this);
    m_pretFix = Radio(pricing, "PretFix", "Pret fix");
    m_pretPerPers = Radio(pricing, "PretPerPers", "Pret per persoana");
    auto* pricingLayout = new QHBoxLayout(pricing);
    pricingLayout->addWidget(m_pretFix);
    pricingLayout->addWidget(m_pretPerPers);
    pricingLayout->addStretch();

    auto* debiting = new QGroupBox("Mod de debitare", this);
    m_noPerLuni = Radio(debiting, "NoPerLuniCheck", "Adaugata manual");
    m_perLuni = Radio(debiting, "PerLuniCheck", "Adaugata automat periodic la");
    m_perLuniEdit = NumericField(debiting, "PerLuni", 2);
    m_ziuaImp = new QSpinBox(debiting);
    m_ziuaImp->setObjectName("ZiuaImp");
    // Days 1 to 28 exist in every month, so a billing day never falls past the end of February.
    m_ziuaImp->setRange(1, 28);
    // The start date sits in a panel of its own so that updateEnabling can hide its frame, title
    // and field together.
    m_startPanel = new QGroupBox("Cont activ de la data de", debiting);
    m_dataStart = new DateEdit(m_startPanel);
    m_dataStart->setObjectName("DataStartD");
    m_dataStart->setDisplayFormat("dd.MM.yyyy");
    m_dataStart->setCalendarPopup(true);
    (new QHBoxLayout(m_startPanel))->addWidget(m_dataStart);
    auto* period = new QHBoxLayout;
    period->addWidget(m_perLuni);
    period->addWidget(m_perLuniEdit);
    period->addWidget(new QLabel("luni, in ziua de", debiting));
    period->addWidget(m_ziuaImp);
    period->addStretch();
    auto* debitingLayout = new QVBoxLayout(debiting);
    debitingLayout->addWidget(m_noPerLuni);
    debitingLayout->addLayout(period);
    debitingLayout->addWidget(m_startPanel);

    auto* penalties = new QGroupBox("Penalitati", this);
    m_penal = NumericField(penalties, "Penal", 2, 2);
    m_penalPe = new QComboBox(penalties);
    m_penalPe->setObjectName("PenalPe");
    // The texts of this list and of PenalDeLaP are data as well as captions: form() hands the
    // selected text on as penaltyPer and penaltyDelayUnit. Rewording an item changes what
    // CheckChargeForm receives.
    m_penalPe->addItems({"luna", "zi"});
    m_penalDeLaP = new QComboBox(penalties);
    m_penalDeLaP->setObjectName("PenalDeLaP");
    m_penalDeLaP->addItems({"ziua", "luna"});
    m_penalDeLa = NumericField(penalties, "PenalDeLa", 3);
    m_maxSold =
        new QCheckBox("Valoarea penalitatii nu va depasi Debitul la care se calculeaza", penalties);
    m_maxSold->setObjectName("MaxSold");
    auto* terms = new QHBoxLayout;
    terms->addWidget(new QLabel("Valoare %", penalties));
    terms->addWidget(m_penal);
    terms->addWidget(new QLabel("per", penalties));
    terms->addWidget(m_penalPe);
    terms->addWidget(new QLabel("Incepand cu", penalties));
    terms->addWidget(m_penalDeLaP);
    terms->addWidget(new QLabel("nr.", penalties));
    terms->addWidget(m_penalDeLa);
    terms->addStretch();
    auto* penaltiesLayout = new QVBoxLayout(penalties);
    penaltiesLayout->addLayout(terms);
    penaltiesLayout->addWidget(m_maxSold);

    m_memoBut = new QPushButton("&Memoreaza", this);
    m_memoBut->setObjectName("MemoBut");
    auto* cancel = new QPushButton("&Renunt", this);
    cancel->setObjectName("RenuntBut");
    // Push buttons in a QDialog are auto-default, so Enter in a field could press one of them.
    // Turning that off leaves Enter to the key navigation.
    for (QPushButton* b : {m_memoBut, cancel})
        b->setAutoDefault(false);
    connect(m_memoBut, &QPushButton::clicked, this, &ChargeDialog::memorize);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_memoBut);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(nameRow);
    layout->addWidget(distribution);
    layout->addWidget(pricing);
    layout->addWidget(debiting);
    layout->addWidget(penalties);
    layout->addLayout(buttons);

    // Each pair of radio buttons is a choice of its own.
    for (auto [a, b] : {std::pair{m_noPePers, m_pePers}, std::pair{m_pretFix, m_pretPerPers},
                        std::pair{m_noPerLuni, m_perLuni}}) {
        auto* group = new QButtonGroup(this);
        group->addButton(a);
        group->addButton(b);
    }
    // Listening to one button of each pair is enough: the pair is exclusive, so choosing the other
    // button toggles this one off and also fires the signal.
    connect(m_pePers, &QRadioButton::toggled, this, &ChargeDialog::updateEnabling);
    connect(m_perLuni, &QRadioButton::toggled, this, &ChargeDialog::updateEnabling);

    // The keyboard path through the dialog, from the name down to the buttons. A new control needs
    // a place in this list to be reached in its proper turn.
    QWidget* const order[] = {m_denum,       m_rata,      m_noPePers,    m_pePers,    m_minPers,
                              m_maxPers,     m_pretFix,   m_pretPerPers, m_noPerLuni, m_perLuni,
                              m_perLuniEdit, m_ziuaImp,   m_dataStart,   m_penal,     m_penalPe,
                              m_penalDeLaP,  m_penalDeLa, m_maxSold,     m_memoBut,   cancel};
    // setTabOrder links two widgets at a time, so the pairs are chained from the front: 0 to 1,
    // then 1 to 2, and so on.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Fields of an option not chosen are disabled or hidden but keep their values, and form() still
// reads them. Whoever uses the form must look at personsBand and periodic before the values that
// depend on them.
void ChargeDialog::updateEnabling() {
    m_minPers->setEnabled(m_pePers->isChecked());
    m_maxPers->setEnabled(m_pePers->isChecked());
    m_perLuniEdit->setEnabled(m_perLuni->isChecked());
    m_ziuaImp->setEnabled(m_perLuni->isChecked());
    m_startPanel->setVisible(m_perLuni->isChecked());
}

// Clears what belongs to one charge: name, amount, distribution, debiting mode, penalty value and
// delay, and start date. The person limits, pricing, period, billing day, penalty units and the
// cap keep their last values.
void ChargeDialog::resetForNewCharge() {
    m_denum->clear();
    m_rata->setText("0");
    m_noPePers->setChecked(true);
    m_noPerLuni->setChecked(true);
    m_penal->setText("0");
    m_penalDeLa->setText("0");
    m_dataStart->setDate(DateOfDay(m_ctx.ws.clock().today()));
    m_dataStart->setEnabled(true);
    // Needed although the radio buttons are connected to it: when m_pePers and m_perLuni are
    // already unchecked, as on the first call, neither toggles and no signal arrives.
    updateEnabling();
    m_denum->setFocus();
}

bool ChargeDialog::ExecuteChargeDialog() {
    resetForNewCharge();
    return exec() == QDialog::Accepted;
}

// Takes the controls as they stand, without any check. Amounts and the penalty are in hundredths,
// so 12.50 becomes 1250, while counts of persons, months and delay are whole numbers.
ChargeForm ChargeDialog::form() const {
    ChargeForm f;
    f.name = m_denum->text().toStdString();
    f.rate100 = m_rata->value100();
    f.personsBand = m_pePers->isChecked();
    f.minPersons = WholeValue(m_minPers);
    f.maxPersons = WholeValue(m_maxPers);
    f.fixedPrice = m_pretFix->isChecked();
    f.periodic = m_perLuni->isChecked();
    f.periodMonths = WholeValue(m_perLuniEdit);
    f.billingDay = m_ziuaImp->value();
    f.penalty100 = m_penal->value100();
    f.penaltyPer = m_penalPe->currentText().toStdString();
    f.penaltyDelay = WholeValue(m_penalDeLa);
    f.penaltyDelayUnit = m_penalDeLaP->currentText().toStdString();
    f.penaltyCapped = m_maxSold->isChecked();
    f.startDay = DayOfDate(m_dataStart->date());
    return f;
}

// Maps the field a failed check names to the widget the problem message is shown for. A new
// ChargeField needs its own case, or it falls through to the name field.
QWidget* ChargeDialog::controlOf(ChargeField field) const {
    switch (field) {
    case ChargeField::Name:
        return m_denum;
    case ChargeField::Rate:
        return m_rata;
    case ChargeField::MaxPersons:
        return m_maxPers;
    case ChargeField::Period:
        return m_perLuniEdit;
    case ChargeField::BillingDay:
        return m_ziuaImp;
    case ChargeField::PenaltyDelay:
        return m_penalDeLa;
    }
    return m_denum;
}

// Nothing is stored in the database here; the caller does that with charge() after the dialog has
// closed as accepted.
void ChargeDialog::memorize() {
    const ChargeCheck check = CheckChargeForm(form());
    // The cleaned name and the whole penalty are written back before the problem is looked at, so
    // the operator sees the adjusted values even when the form is refused.
    m_denum->setText(Q(check.cleanedName));
    if (check.wholePenalty)
        m_penal->setText(QString::number(*check.wholePenalty));
    if (check.problem) {
        m_ctx.prompter.ShowProblem(Q(check.problem->text), controlOf(check.problem->field));
        return;
    }
    // Runs only on a form that passed its own checks, since it compares the finished charge with
    // the existing ones. An overlap blocks the save and names the other charge.
    if (const auto other = FindOverlappingCharge(m_ctx.ws, check.charge)) {
        m_ctx.prompter.ask("Verificare Cont",
                           {QString(), QStringLiteral("Contul tip abonament ") + Q(*other) +
                                           " existent se dubleaza cu acesta la unele persoane!"},
                           MessageButton::Ok, MessageKind::Error);
        return;
    }
    // Set only once everything has passed, so a refused attempt or a cancel leaves charge() with
    // the result of the last successful save.
    m_charge = check.charge;
    accept();
}

} // namespace brendok
