/*
 * Asks for one date under the name of a charge and reports it as a day number. AskStopDate puts
 * the name in the header and runs the dialog; the caller reads chosenDay() only after it returned
 * true. The date is not compared with anything here, so limits such as the start of the charge are
 * the caller's to check.
 */
#include "ui/billing/stop_date_dialog.h"

#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

StopDateDialog::StopDateDialog(int today, QWidget* parent) : QDialog(parent) {
    setObjectName("TSelData");
    setWindowTitle("Conturi");
    m_header = HeaderLabel(QString(), this, 0);
    auto* locked = new QLabel("Contul este activat si Nu mai poate fi modificat!", this);
    auto* only = new QLabel("Puteti doar sa-l dezactivati.", this);
    // The given day is used only here. AskStopDate does not set the date again, so the field opens
    // with whatever it last held.
    m_dataStop = new DateEdit(DateOfDay(today), this);
    m_dataStop->setObjectName("DataStop");
    m_dataStop->setDisplayFormat("dd.MM.yyyy");
    m_dataStop->setCalendarPopup(true);
    auto* stop = new QPushButton("Dezactivare cont", this);
    stop->setObjectName("DezactivareBut");
    auto* cancel = new QPushButton("&Renunt", this);
    cancel->setObjectName("RenuntBut");
    // Keeps Enter in the date field from pressing a button by itself, which could stop a charge
    // unintentionally.
    for (QPushButton* b : {stop, cancel})
        b->setAutoDefault(false);
    connect(stop, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel("Data dezactivarii", this));
    date->addWidget(m_dataStop);
    date->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(stop);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addWidget(locked);
    layout->addWidget(only);
    layout->addLayout(date);
    layout->addLayout(buttons);
    InstallEnterEscNavigation(this);
}

void StopDateDialog::setHeader(const QString& name) {
    m_header->setText(name);
}

bool StopDateDialog::AskStopDate(const QString& name) {
    setHeader(name);
    m_dataStop->setFocus();
    return exec() == QDialog::Accepted;
}

// Reads the field as it stands, so after a cancel it returns the date left there, not a confirmed
// one.
int StopDateDialog::chosenDay() const {
    return DayOfDate(m_dataStop->date());
}

} // namespace brendok
