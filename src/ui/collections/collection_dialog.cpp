/*
 * Gathers the data of one collection document and lets the dialog close as confirmed only once its
 * number is settled. Opening it resets the fields in prepare(), and kindChanged() then fetches the
 * series and number to show; a change of kind or of the numbering mode passes through the same
 * method. save() writes the checked texts back into the fields, refuses what is wrong and settles
 * the number before accepting. input() reads the live fields, so it has to be called after
 * confirmation and before the next prepare(). The date and the automatic numbering box are not
 * touched by prepare() and carry over from one collection to the next.
 */
#include "ui/collections/collection_dialog.h"

#include "collections/collection_form.h"
#include "store/column_widths.h"
#include "store/document_number_use.h"
#include "ui/capitals.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/header_label.h"
#include "ui/key_navigation.h"
#include "ui/numeric_edit.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

CollectionDialog::CollectionDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TAddChit");
    setWindowTitle("Incasare / Plata");
    buildControls();
    InstallEnterEscNavigation(this);
}

void CollectionDialog::buildControls() {
    m_header = HeaderLabel("Adaugare Comunicare", this);
    m_header->setObjectName("Label2");
    m_docJus = new QComboBox(this);
    m_docJus->setObjectName("DocJus");
    // kind() casts the list index straight to DocumentKind, so the order here must follow the
    // enumerators' values. A kind inserted in only one of the two places would record documents
    // under the wrong kind.
    for (DocumentKind k : {DocumentKind::Receipt, DocumentKind::BankTransfer,
                           DocumentKind::WriteOff, DocumentKind::CardPayment})
        m_docJus->addItem(QString::fromLatin1(KindText(k)));
    m_docSeria = new QLineEdit(this);
    m_docSeria->setObjectName("DocSeria");
    m_docSeria->setMaxLength(kDocseriaWidth);
    // Series and number start disabled to match the automatic box, which starts checked; from then
    // on automaticNumberToggled() keeps them in step.
    m_docSeria->setEnabled(false);
    TypeInCapitals(m_docSeria);
    m_docNr = new NumericEdit(this);
    m_docNr->setObjectName("DocNr");
    m_docNr->setMaskInt(kDocnrDigits);
    m_docNr->setEnabled(false);
    m_autoNr = new QCheckBox("Numerotare automata", this);
    m_autoNr->setObjectName("AutoNr");
    m_autoNr->setChecked(true);
    m_docData = new DateEdit(DateOfDay(m_ctx.ws.clock().today()), this);
    m_docData->setObjectName("DocData");
    m_docData->setDisplayFormat("dd.MM.yyyy");
    m_docData->setCalendarPopup(true);
    m_reprez = new QLineEdit(this);
    m_reprez->setObjectName("Reprez");
    m_reprez->setMaxLength(kReprezWidth);
    TypeInCapitals(m_reprez);
    m_platitor = new QLineEdit(this);
    m_platitor->setObjectName("Platitor");
    m_platitor->setMaxLength(kNumeplatWidth);
    TypeInCapitals(m_platitor);
    m_suma = new NumericEdit(this);
    m_suma->setObjectName("Suma");
    m_suma->setMaskInt(7);
    m_suma->setMaskZec(2);
    QFont big = m_suma->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    m_suma->setFont(big);

    QPushButton* memo = NamedButton(this, "MemoBut", "&Memoreaza");
    QPushButton* close = NamedButton(this, "CloseBut", "&Renunt");
    connect(memo, &QPushButton::clicked, this, &CollectionDialog::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after the list is filled: adding the first item moves the index from -1 to 0,
    // which would otherwise call kindChanged() before the number field and the box exist.
    connect(m_docJus, &QComboBox::currentIndexChanged, this, &CollectionDialog::kindChanged);
    // clicked is sent for the user's action and not for setChecked(), so code that changes the box
    // must call automaticNumberToggled() itself.
    connect(m_autoNr, &QCheckBox::clicked, this, &CollectionDialog::automaticNumberToggled);

    auto* fields = new QGridLayout;
    int row = 0;
    const auto add = [&](const char* caption, QWidget* field) {
        fields->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        fields->addWidget(field, row++, 1);
    };
    add("Document", m_docJus);
    add("Seria", m_docSeria);
    add("Numarul", m_docNr);
    fields->addWidget(m_autoNr, row++, 1);
    add("Din data", m_docData);
    add("Ce reprezinta suma", m_reprez);
    add("Platitor", m_platitor);
    auto* sum = new QHBoxLayout;
    sum->addWidget(new QLabel("INCASAT", this));
    sum->addWidget(m_suma);
    sum->addWidget(new QLabel("LEI", this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(memo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_header);
    layout->addLayout(fields);
    layout->addLayout(sum);
    layout->addLayout(buttons);
    setMinimumWidth(520);
}

// With nothing selected the index is -1, which counts as 0, the first kind in the list.
DocumentKind CollectionDialog::kind() const {
    return static_cast<DocumentKind>(std::max(0, m_docJus->currentIndex()));
}

void CollectionDialog::prepare(const QString& header, const QString& defaultSum, int latestDay) {
    m_header->setText(header);
    m_platitor->setText(header);
    m_suma->setText(defaultSum);
    m_latestDay = latestDay;
    m_docJus->setCurrentIndex(0);
    m_reprez->setText("incasare debite " + header);
    // Called explicitly because setCurrentIndex(0) sends no signal when the first kind was already
    // chosen, and the number left from the previous collection would stay on screen.
    kindChanged();
    m_docJus->setFocus();
}

bool CollectionDialog::ShowCollectionDialog(const QString& header, const QString& defaultSum,
                                            int latestDay) {
    prepare(header, defaultSum, latestDay);
    return exec() == QDialog::Accepted;
}

// Fields are overwritten only where ShownDocumentNumber() reports a change, so a typed series or
// number can survive a change of kind. For a bank transfer the automatic box is disabled but keeps
// its check mark, which is still passed on when the number is settled.
void CollectionDialog::kindChanged() {
    const DocumentKind k = kind();
    const ShownNumber shown = ShownDocumentNumber(m_ctx.ws, k, m_autoNr->isChecked());
    if (shown.changes) {
        if (shown.seriesChanges)
            m_docSeria->setText(Q(shown.series));
        m_docNr->setText(Q(shown.number));
    }
    m_autoNr->setEnabled(k != DocumentKind::BankTransfer);
}

void CollectionDialog::automaticNumberToggled() {
    m_docSeria->setEnabled(!m_autoNr->isChecked());
    m_docNr->setEnabled(!m_autoNr->isChecked());
    // The number on screen belongs to the previous mode, so it is looked up again for the new one.
    kindChanged();
}

void CollectionDialog::save() {
    CollectionForm form;
    form.series = m_docSeria->text().toStdString();
    form.payer = m_platitor->text().toStdString();
    form.reprez = m_reprez->text().toStdString();
    form.day = DayOfDate(m_docData->date());
    form.latestDay = m_latestDay;
    form.amount100 = m_suma->value100();
    const CollectionCheck check = CheckCollectionForm(form);
    // The cleaned texts go back into the fields before any refusal, so the user corrects what
    // would actually be recorded, and input() later reads these same texts.
    m_docSeria->setText(Q(check.series));
    m_platitor->setText(Q(check.payer));
    m_reprez->setText(Q(check.reprez));
    // value100() counts hundredths, so document number 123 arrives as 12300 and is written back as
    // the plain integer 123.
    m_docNr->setText(QString::number(m_docNr->value100() / 100));
    if (check.problem) {
        // A date problem points at the date field; any other problem is shown at the amount.
        QWidget* const at = check.problem->field == CollectionField::Date
                                ? static_cast<QWidget*>(m_docData)
                                : static_cast<QWidget*>(m_suma);
        m_ctx.prompter.ShowProblem(Q(check.problem->text), at);
        return;
    }
    // A number typed by hand that a valid document holds is refused here, where it can be
    // corrected; the recording refuses it again under the lock.
    if (!m_autoNr->isChecked()) {
        const std::string holder = DocumentHoldingNumber(
            m_ctx.ws, kind(), m_docSeria->text().toStdString(), m_docNr->text().toStdString());
        if (!holder.empty()) {
            m_ctx.prompter.ShowProblem(Q(NumberInUseRefusal(holder)), m_docNr);
            return;
        }
    }
    // Without its number the collection cannot be recorded; the dialog stays for another try.
    std::string number;
    if (!RunShowingErrors(m_ctx.prompter, "Incasarea nu a fost inregistrata", [&] {
            number = SettleDocumentNumber(m_ctx.ws, kind(), m_autoNr->isChecked(),
                                          m_docSeria->text().toStdString(),
                                          m_docNr->text().toStdString());
        }))
        return;
    // The settled number may differ from the one displayed, and input() takes it from this field,
    // so it must be written before accept().
    m_docNr->setText(Q(number));
    accept();
}

CollectionInput CollectionDialog::input() const {
    CollectionInput in;
    in.kind = kind();
    in.series = m_docSeria->text().toStdString();
    in.number = m_docNr->text().toStdString();
    in.day = DayOfDate(m_docData->date());
    in.payer = m_platitor->text().toStdString();
    in.reprez = m_reprez->text().toStdString();
    // The amount is passed as exact cents, 120.50 becoming 12050, and beside it as the text
    // standing in the field.
    in.amount = Money::FromCents(m_suma->value100());
    in.amountText = m_suma->text().toStdString();
    return in;
}

} // namespace brendok
