// Asking the cashier for one entry of the register.
#include "ui/cash/cash_entry_dialog.h"

#include "store/column_widths.h"
#include "text/clean_text.h"
#include "ui/capitals.h"
#include "ui/date_edit.h"
#include "ui/day_date.h"
#include "ui/key_navigation.h"
#include "ui/numeric_edit.h"
#include "ui/widget_text.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brendok {

namespace {

// The length allows the whole digits plus, when there are decimals, the separator and those
// decimals: 7 and 2 give 10 characters, while a field without decimals gets just its digits.
NumericEdit* NumericField(QWidget* parent, const char* name, int maskInt, int maskZec) {
    auto* edit = new NumericEdit(parent);
    edit->setObjectName(name);
    edit->setMaskInt(maskInt);
    edit->setMaskZec(maskZec);
    edit->setMaxLength(maskInt + (maskZec > 0 ? maskZec + 1 : 0));
    return edit;
}

// The limits passed in are the widths of the stored columns, so a text too long for its column
// cannot be typed.
QLineEdit* TextField(QWidget* parent, const char* name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

std::string TextOf(const QString& text) {
    return text.toStdString();
}

} // namespace

// The dialog is built once; prepare() gives it the kind, date and list of document types for each
// entry.
CashEntryDialog::CashEntryDialog(AppContext& ctx, QWidget* parent) : QDialog(parent), m_ctx(ctx) {
    setObjectName("TRegCasaChitPlataF");
    setWindowTitle("Adaugare plata");
    buildControls();
    InstallEnterEscNavigation(this);
}

void CashEntryDialog::buildControls() {
    m_docJus = new QComboBox(this);
    m_docJus->setObjectName("DocJus");
    // Makes the list a field the cashier can also type in. It must come before the lines below:
    // lineEdit() is null on a combo box that is not editable, and TypeInCapitals requires an
    // editable one.
    m_docJus->setEditable(true);
    // A document type typed by hand is used for this entry but not added to the list.
    m_docJus->setInsertPolicy(QComboBox::NoInsert);
    m_docJus->lineEdit()->setMaxLength(kDocjusWidth);
    TypeInCapitals(m_docJus);
    m_docSeria = TextField(this, "DocSeria", kDocseriaWidth);
    TypeInCapitals(m_docSeria);
    m_docNr = NumericField(this, "DocNr", kDocnrDigits, 0);
    m_docData = new DateEdit(this);
    m_docData->setObjectName("DocData");
    m_docData->setDisplayFormat("dd.MM.yyyy");
    m_docData->setCalendarPopup(true);
    // The column holds 10 characters with the point and two decimals.
    m_suma = NumericField(this, "Suma", 7, 2);
    m_reprez = TextField(this, "Reprez", kReprezWidth);
    m_reprez->setMinimumWidth(m_reprez->fontMetrics().horizontalAdvance(QString(50, u'x')));

    auto* memo = NamedButton(this, "MemoBut", "&Adauga");
    auto* close = NamedButton(this, "CloseBut", "&Renunt");
    connect(memo, &QPushButton::clicked, this, &CashEntryDialog::memorize);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Reprez is the last field, so Enter there goes to the save button and an entry can be
    // completed from the keyboard.
    SetEnterPresses(m_reprez, memo);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel("Document justif.", this), 0, 0);
    fields->addWidget(m_docJus, 0, 1);
    fields->addWidget(new QLabel("Seria", this), 0, 2);
    fields->addWidget(m_docSeria, 0, 3);
    fields->addWidget(new QLabel("Numarul", this), 1, 0);
    fields->addWidget(m_docNr, 1, 1);
    fields->addWidget(new QLabel("din data", this), 1, 2);
    fields->addWidget(m_docData, 1, 3, Qt::AlignLeft);
    auto* amount = new QHBoxLayout;
    amount->addWidget(m_suma);
    amount->addWidget(new QLabel("lei.", this));
    amount->addStretch();
    fields->addWidget(new QLabel("Suma de", this), 2, 0);
    fields->addLayout(amount, 2, 1, 1, 3);
    fields->addWidget(new QLabel("Reprezentand", this), 3, 0);
    fields->addWidget(m_reprez, 3, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(memo);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // Each call links two neighbours, and together they form one chain from the document type to
    // the cancel button. A new field has to be inserted between two of these calls.
    setTabOrder(m_docJus, m_docSeria);
    setTabOrder(m_docSeria, m_docNr);
    setTabOrder(m_docNr, m_docData);
    setTabOrder(m_docData, m_suma);
    setTabOrder(m_suma, m_reprez);
    setTabOrder(m_reprez, memo);
    setTabOrder(memo, close);
}

// Resets every field, so nothing of the previous entry carries over. It also sets m_kind, which
// memorize() copies into the entry, so it must run before each use.
void CashEntryDialog::prepare(CashEntryKind kind, int day, const std::vector<std::string>& types) {
    m_kind = kind;
    setWindowTitle(kind == CashEntryKind::Payment ? "Adaugare plata" : "Adaugare Incasare");
    m_docData->setDate(DateOfDay(day));
    m_docJus->clear();
    for (const std::string& type : types)
        m_docJus->addItem(Q(type));
    // The first type in the list is the one offered, so the order given by the caller matters. An
    // empty list selects nothing, and the field starts blank for typing.
    m_docJus->setCurrentIndex(m_docJus->count() > 0 ? 0 : -1);
    if (m_docJus->count() == 0)
        m_docJus->setEditText(QString());
    m_docSeria->clear();
    m_reprez->clear();
    m_docNr->setText("0");
    m_suma->setText("0");
    m_docJus->setFocus();
}

// On true the entry is ready in m_entry. On false m_entry still holds whatever an earlier save
// left there.
bool CashEntryDialog::AskEntry(CashEntryKind kind, int day, const std::vector<std::string>& types) {
    prepare(kind, day, types);
    return exec() == QDialog::Accepted;
}

void CashEntryDialog::memorize() {
    CashEntry typed;
    typed.kind = m_kind;
    typed.docjus = TextOf(m_docJus->currentText());
    typed.docseria = TextOf(m_docSeria->text());
    typed.reprez = TextOf(m_reprez->text());
    // value100() counts hundredths, so document number 45 arrives as 4500 and is divided back to
    // 45. The amount below stays in hundredths, which are its cents: 12.50 lei is 1250.
    typed.docnr = m_docNr->value100() / 100;
    typed.docdata = DayOfDate(m_docData->date());
    typed.amount = Money::FromCents(m_suma->value100());

    // Cleaning serves the fields and the empty check below. The texts in typed stay as they were
    // read from the controls.
    const std::string docjus = CleanText(typed.docjus);
    m_docJus->setEditText(Q(docjus));
    m_docSeria->setText(Q(CleanText(typed.docseria)));
    m_reprez->setText(Q(CleanText(typed.reprez)));
    // Writing the parsed number back shows the cashier the value that will be used, whatever form
    // it was typed in.
    m_docNr->setText(QString::number(typed.docnr));

    // Zero and negative amounts are both refused, for payments and receipts alike, so the
    // direction of the entry comes from its kind and not from a sign.
    if (typed.amount <= Money()) {
        m_ctx.prompter.ShowProblem("Suma incorecta!", m_suma);
        return;
    }
    // The cleaned text is tested, so an entry whose document type cleans down to nothing is
    // refused as if the field were empty.
    if (docjus.empty()) {
        m_ctx.prompter.ShowProblem("Nu ati scris ce reprezinta!", m_docJus);
        return;
    }
    // Reached only when both checks pass. After a refusal the dialog stays open and m_entry is
    // unchanged.
    m_entry = typed;
    accept();
}

} // namespace brendok
