/*
 * Builds the dialog for one enforcement act and gives its contents back as an ActInput. The
 * widgets hold the data: the setters write into them, and input() reads them again, amounts
 * included, which exist only as label text. A change of kind runs proposeNumber, which overwrites
 * the number field, so a caller that changes an existing act must call selectType before
 * setNumber. EditAct then runs prepare, which settles the heading and the proposal, and shows the
 * dialog.
 */
#include "ui/enforcement/act_dialog.h"

#include "store/column_widths.h"
#include "text/clean_text.h"
#include "ui/capitals.h"
#include "ui/combo_helpers.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {
namespace {

// The minimum width has room for eight digits before the point, plus 8 pixels, so ordinary amounts
// do not change the layout.
QLabel* AmountLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel("0.00", parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("00000000.00") + 8);
    return label;
}

// Turns a label's text back into an amount; text that does not parse gives a default Money instead
// of an error.
Money AmountOf(const QLabel* label) {
    return Money::Parse(label->text().trimmed().toStdString()).value_or(Money());
}

} // namespace

ActDialog::ActDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TAddExecF");
    setWindowTitle("Urmariri");
    buildControls();
    InstallEnterEscNavigation(this);
}

void ActDialog::buildControls() {
    m_heading = HeaderLabel("Adaugare Urmarire", this);
    m_heading->setObjectName("Heading");
    m_name = new QLabel(this);
    m_name->setObjectName("NumeL");
    // Plain text keeps a name containing "<" or "&lt;" from being interpreted as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_type = new QComboBox(this);
    m_type->setObjectName("TipAct");
    for (const std::string& type : ActTypes())
        m_type->addItem(Q(type));
    m_type->setCurrentIndex(0);
    // Connected only after the list is filled and its first entry selected: both can change the
    // index, and proposeNumber writes to m_number, which is created just below.
    connect(m_type, &QComboBox::currentIndexChanged, this, &ActDialog::proposeNumber);
    m_number = new QLineEdit(this);
    m_number->setObjectName("UNr");
    // The limit also cuts text set from code, so a number passed to setNumber is held to the same
    // length as a typed one.
    m_number->setMaxLength(kUnrWidth);
    TypeInCapitals(m_number);
    m_day = new DateEdit(DateOfDay(m_ctx.ws.clock().today()), this);
    m_day->setObjectName("UData");
    m_day->setDisplayFormat("dd.MM.yyyy");
    m_day->setCalendarPopup(true);

    auto* debts = new QGroupBox("Datorii", this);
    m_debit = AmountLabel(debts, "DebitL");
    m_penal = AmountLabel(debts, "penalL");
    m_total = AmountLabel(debts, "TotalL");
    auto* debtsLayout = new QGridLayout(debts);
    debtsLayout->addWidget(new QLabel("Debit", debts), 0, 0);
    debtsLayout->addWidget(m_debit, 0, 1);
    debtsLayout->addWidget(new QLabel("Penalitati", debts), 1, 0);
    debtsLayout->addWidget(m_penal, 1, 1);
    debtsLayout->addWidget(new QLabel("TOTAL", debts), 2, 0);
    debtsLayout->addWidget(m_total, 2, 1);

    auto* save = NamedButton(this, "MemoBut", "&Memoreaza");
    auto* cancel = NamedButton(this, "CloseBut", "&Renunt");
    connect(save, &QPushButton::clicked, this, &ActDialog::memorize);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Abonat", this), 0, 0);
    fields->addWidget(m_name, 0, 1, 1, 3);
    fields->addWidget(new QLabel("Tipul Actului", this), 1, 0);
    fields->addWidget(m_type, 1, 1, 1, 3);
    fields->addWidget(new QLabel(" - Numar", this), 2, 0);
    fields->addWidget(m_number, 2, 1);
    fields->addWidget(new QLabel("- din data", this), 2, 2);
    fields->addWidget(m_day, 2, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addLayout(fields);
    layout->addWidget(debts);
    layout->addLayout(buttons);

    setTabOrder(m_type, m_number);
    setTabOrder(m_number, m_day);
    setTabOrder(m_day, save);
    setTabOrder(save, cancel);
}

void ActDialog::setSubscriberName(const QString& name) {
    m_name->setText(name);
}

void ActDialog::setAmounts(const QString& debit, const QString& penal, const QString& total) {
    m_debit->setText(debit);
    m_penal->setText(penal);
    m_total->setText(total);
}

void ActDialog::selectType(const QString& type) {
    SelectComboText(m_type, type);
}

void ActDialog::setNumber(const QString& number) {
    m_number->setText(number);
}

void ActDialog::setDay(int day) {
    m_day->setDate(DateOfDay(day));
}

// Runs when an act is being added and whenever the kind changes, also while an existing act is
// edited. The proposal is kept apart from the field so that input() can hand over both it and the
// number the clerk left there.
void ActDialog::proposeNumber() {
    m_proposed = Q(ProposedActNumber(m_ctx.ws, m_type->currentText().toStdString()));
    m_number->setText(m_proposed);
}

void ActDialog::prepare(bool adding) {
    m_heading->setText(adding ? "Adaugare Urmarire" : "Modificare Urmarire");
    // An earlier opening or a selectType call may have left a proposal behind. For a change it
    // must be gone, or input() would report a number proposed for something else; for an addition
    // a new one follows at once, replacing what setNumber wrote.
    m_proposed.clear();
    if (adding)
        proposeNumber();
    m_number->setFocus();
}

bool ActDialog::EditAct(bool adding) {
    prepare(adding);
    return exec() == QDialog::Accepted;
}

ActInput ActDialog::input() const {
    // The values follow the field order of ActInput. The three amounts stand side by side with one
    // type, so swapping two of them would still compile.
    return {m_type->currentText().toStdString(),
            m_number->text().toStdString(),
            DayOfDate(m_day->date()),
            m_name->text().toStdString(),
            AmountOf(m_debit),
            AmountOf(m_penal),
            AmountOf(m_total),
            m_proposed.toStdString()};
}

void ActDialog::memorize() {
    // The cleaned text goes back into the field because input() reads the number from there once
    // the dialog has closed.
    m_number->setText(Q(CleanText(m_number->text().toStdString())));
    accept();
}

} // namespace brendok
