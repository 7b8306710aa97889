// Asking the amount of a debit or subscription, and the day of a new debit.
#include "ui/billing/amount_dialog.h"

#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/numeric_edit.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

AmountDialog::AmountDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TSetDebit");
    setWindowTitle("Debite");
    m_descr = HeaderLabel(QString(), this, 0);
    m_descr->setObjectName("Descr");

    // Starts at the workspace clock's day; setDate() replaces it when the caller has another day
    // in mind.
    m_dataDeb = new DateEdit(DateOfDay(ctx.ws.clock().today()), this);
    m_dataDeb->setObjectName("DataDeb");
    m_dataDeb->setDisplayFormat("dd.MM.yyyy");
    m_dataDeb->setCalendarPopup(true);
    m_rata = new NumericEdit(this);
    m_rata->setObjectName("Rata");
    // Negative amounts correct what was billed too much.
    m_rata->setMaskInt(-8);
    m_rata->setMaskZec(2);
    m_rata->setMaxLength(12); // "-", 8 digits, ".", 2 digits
    m_rata->setText("0");

    auto* memo = new QPushButton("&Memoreaza", this);
    memo->setObjectName("MemoBut");
    auto* cancel = new QPushButton("&Renunt", this);
    cancel->setObjectName("RenuntBut");
    // Push buttons in a dialog are auto-default, so Enter in a field could press one of them; with
    // that off, Enter is left to the navigation installed at the end of the constructor.
    for (QPushButton* b : {memo, cancel})
        b->setAutoDefault(false);
    connect(memo, &QPushButton::clicked, this, &AmountDialog::memorize);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Data debitarii", this), 0, 0);
    fields->addWidget(m_dataDeb, 0, 1, Qt::AlignLeft);
    fields->addWidget(new QLabel("Suma debitata -lei-", this), 1, 0);
    fields->addWidget(m_rata, 1, 1, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(memo);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_descr);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    setTabOrder(m_dataDeb, m_rata);
    setTabOrder(m_rata, memo);
    setTabOrder(memo, cancel);
    InstallEnterEscNavigation(this);
}

// Fields keep what they hold, so setDate() and setAmount() are to be called before this. True
// means the clerk accepted, and the caller then reads date() and amount(); the dialog itself
// stores nothing.
bool AmountDialog::AskAmount(const QString& caption, bool dateAllowed) {
    m_descr->setText(caption);
    // Done before the focus is set, since a disabled field cannot take it; with the date locked,
    // the clerk starts in the amount.
    m_dataDeb->setEnabled(dateAllowed);
    if (dateAllowed)
        m_dataDeb->setFocus();
    else
        m_rata->setFocus();
    return exec() == QDialog::Accepted;
}

void AmountDialog::setDate(int dayNumber) {
    m_dataDeb->setDate(DateOfDay(dayNumber));
}

// Gives the day shown even when the field was locked, so a caller that set it gets it back.
int AmountDialog::date() const {
    return DayOfDate(m_dataDeb->date());
}

void AmountDialog::setAmount(Money amount) {
    m_rata->setText(QString::fromStdString(amount.text()));
}

// The field's value is taken in hundredths, so an amount of 12.50 lei is 1250 cents and no
// floating-point rounding enters here.
Money AmountDialog::amount() const {
    return Money::FromCents(m_rata->value100());
}

void AmountDialog::memorize() {
    // Writes the amount as it was understood back into the field, so the clerk sees exactly what
    // is accepted, or what the question below is about.
    setAmount(amount());
    // Zero needs an explicit yes; any other answer keeps the dialog open with its fields as they
    // are. A negative amount passes without a question.
    if (amount() == Money() &&
        m_ctx.prompter.ask("Modificare debite", {QString(), "Suma este zero!", "Continuam asa?"},
                           kYesNo, MessageKind::Warning) != MessageAnswer::Yes)
        return;
    accept();
}

} // namespace brendok
