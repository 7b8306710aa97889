// The review window of bank statements as the clerk uses it: a CAMT.053 file opened through
// the file dialog, the proposals in the grid, a subscriber picked for a credit nobody matched,
// the question before recording and what recording leaves in the tables; a file that cannot
// be read; the IBAN the clerk confirmed finding its subscriber in the next statement.
#include "store/calendar.h"
#include "store/money.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "ui/bank/statement_window.h"
#include "ui/cash/cash_register_window.h"
#include "widget_helpers.h"
#include "window_test_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Click;
using test::Find;
using test::Rows;
using test::WhenModal;

// One entry of a test statement, debits too: with credit false it is written as DBIT. The amount
// is text because it goes into the file exactly as given, "75.00" and not "75".
struct Credit {
    const char* amount;
    bool credit;
    const char* payer;
    const char* iban;
    const char* details;
    const char* reference;
};

// A CAMT.053 statement of the office's account on 12 March 2024 whose balances agree with
// its entries.
std::string CamtStatement(const std::vector<Credit>& credits) {
    // The closing balance starts from the opening one and follows the entries: for kStatement 1000
    // + 120.50 + 75.00 - 30.00 + 10.00 = 1175.50.
    Money closing = Money::FromLei(1000);
    std::string entries;
    for (const Credit& c : credits) {
        const Money amount = *Money::Parse(c.amount);
        closing += c.credit ? amount : -amount;
        // The amount in the file has no sign, CdtDbtInd alone tells the direction. The texts go in
        // unescaped, so payer and details must not contain "<" or "&".
        entries += std::string("<Ntry><Amt Ccy=\"RON\">") + c.amount + "</Amt><CdtDbtInd>" +
                   (c.credit ? "CRDT" : "DBIT") +
                   "</CdtDbtInd><Sts>BOOK</Sts><BookgDt><Dt>2024-03-12</Dt></BookgDt>"
                   "<ValDt><Dt>2024-03-12</Dt></ValDt><AcctSvcrRef>" +
                   c.reference + "</AcctSvcrRef><NtryDtls><TxDtls><RltdPties><Dbtr><Nm>" + c.payer +
                   "</Nm></Dbtr><DbtrAcct><Id><IBAN>" + c.iban +
                   "</IBAN></Id></DbtrAcct></RltdPties><RmtInf><Ustrd>" + c.details +
                   "</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>";
    }
    // Balances are written as CRDT whatever their value, so the debits of a test must not take the
    // account below zero.
    auto balance = [](const char* code, Money m) {
        return std::string("<Bal><Tp><CdOrPrtry><Cd>") + code + "</Cd></CdOrPrtry></Tp>" +
               "<Amt Ccy=\"RON\">" + m.fixed2() +
               "</Amt><CdtDbtInd>CRDT</CdtDbtInd><Dt><Dt>2024-03-12</Dt></Dt></Bal>";
    };
    // The text must begin with "<?xml" at its very first byte, since the format is recognized from
    // the start of the file.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
           "<GrpHdr><MsgId>M1</MsgId><CreDtTm>2024-03-12T18:00:00</CreDtTm></GrpHdr>"
           "<Stmt><Id>S1</Id><CreDtTm>2024-03-12T18:00:00</CreDtTm><Acct><Id>"
           "<IBAN>RO66BACX0000001234567890</IBAN></Id><Ccy>RON</Ccy></Acct>" +
           balance("OPBD", Money::FromLei(1000)) + balance("CLBD", closing) + entries +
           "</Stmt></BkToCstmrStmt></Document>\n";
}

// Used by two statements in the recording test: the pick in the first one ties it to a subscriber,
// the second one must find him by it.
const char* const kUnknownIban = "RO09BCYP0000001234567890";

// POP ION pays under his own name; MARIN GHEORGHE pays for ŞERBAN MIHAI, which nothing tells;
// a debit; and a credit of somebody nobody knows.
const std::vector<Credit> kStatement = {
    {"120.50", true, "POP ION", "RO49AAAA1B31007593840000", "abonament martie", "REF-1"},
    {"75.00", true, "MARIN GHEORGHE", kUnknownIban, "plata gunoi", "REF-2"},
    {"30.00", false, "BANCA", "", "comision", "REF-3"},
    {"10.00", true, "NECUNOSCUT SRL", "RO02RZBR0000060007654321", "diverse", "REF-4"},
};

// data() without a role is the display text, so the tests compare what the clerk reads.
QString Cell(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column).data().toString();
}

// Abonat, Regula and Stare of each line.
std::vector<QStringList> Proposals(QTableView* grid) {
    std::vector<QStringList> lines;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        lines.push_back({Cell(grid, row, 5), Cell(grid, row, 6), Cell(grid, row, 7)});
    return lines;
}

// Each test starts with four subscribers and the window already shown. The file is chosen through
// `desktop` and the questions are answered through `prompter`, both inherited from WindowTest.
class StatementWindowTest : public test::WindowTest {
protected:
    // The window member is built before this body runs, so the subscribers are inserted after its
    // construction but before ShowStatements.
    StatementWindowTest() {
        db().exec("INSERT INTO Abonat (IDAB, NUME, LOC, STRADA, NR, DATAIN, DATAOUT) VALUES "
                  "(1, 'POP ION', 'AGAPIA', 'Mare', '3', 43831, 0), "
                  "(2, 'ZAHARIA ANA', 'AGAPIA', 'Mica', '5', 43831, 0), "
                  "(3, 'ŞERBAN MIHAI', 'AGAPIA', 'Noua', '1', 43831, 0), "
                  "(4, 'SERBANESCU DAN', 'AGAPIA', 'Noua', '2', 43831, 0)");
        // Every subscriber gets one debt of 200 dated 20 February 2024, larger than any credit in
        // these tests and older than the statements.
        for (int id = 1; id <= 4; ++id)
            db().exec("INSERT INTO Debite (IDDEB, IDSERV, IDAB, IDCON, DATADEB, DENUM, RATA, "
                      "SOLD, PENAL, PENALDATA) VALUES (?, 1, ?, 1, ?, 'Salubrizare - 02.2024', "
                      "200, 200, 0, 0)",
                      {id, id, DayNumber(2024, 2, 20)});
        // Without the modal loop ShowStatements returns at once, and the tests can press the
        // window's buttons directly.
        w.setModalShowing(false);
        w.ShowStatements();
    }

    // Opens `credits` written as a CAMT.053 file, as the clerk picks it in the file dialog.
    void open(const std::vector<Credit>& credits, const std::string& name = "extras.xml") {
        // The file and the answer of the file dialog have to be ready before the click, which asks
        // for the file and reads it.
        test::WriteFile(files / name, CamtStatement(credits));
        desktop.nextFile = QString::fromStdString((files / name).string());
        Click(&w, "DeschideB");
    }

    // Picks the subscriber whose name a word of it begins with `typed`, for line `row`.
    void pick(int row, const QString& typed) {
        // The button works on the current line, so the line is chosen first.
        w.grid()->setCurrentIndex(w.grid()->model()->index(row, 0));
        // Armed before the click because the picker is modal: Click on AlegeB returns only when
        // the picker has closed.
        WhenModal([typed](QWidget* picker) {
            EXPECT_EQ(picker->windowTitle(), "Alege abonatul");
            test::Type(picker, "Filtru", typed);
            Click(picker, "AlegeAbonatB");
        });
        Click(&w, "AlegeB");
    }

    test::TempFolder files;
    // Declared after the folder, so the window is destroyed first and the files outlive it.
    StatementWindow w{ctx};
};

TEST_F(StatementWindowTest, ShowsTheProposalOfEachLineOfTheStatement) {
    EXPECT_EQ(w.windowTitle(), "Extras bancar");
    EXPECT_EQ(w.objectName(), "ExtrasF");
    open(kStatement);
    // The streamed text is evaluated only when the assertion fails, that is when messages[0]
    // exists.
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages[0].text.toStdString();
    ASSERT_EQ(desktop.fileChoices.size(), 1u);
    EXPECT_EQ(Find<QComboBox>(&w, "Format")->currentText(), "CAMT.053");
    // The bank matters for a CSV mapping; a CAMT.053 file describes itself, so the choice is off.
    EXPECT_FALSE(Find<QComboBox>(&w, "Banca")->isEnabled());

    QTableView* grid = w.grid();
    const QStringList titles = {"Data",    "Suma",   "Platitor", "IBAN platitor",
                                "Detalii", "Abonat", "Regula",   "Stare"};
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(grid->model()->headerData(c, Qt::Horizontal).toString(), titles[c]);
    // The debit has its line as well, though it can never be recorded.
    ASSERT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(Cell(grid, 0, 0), "12.03.2024");
    EXPECT_EQ(Cell(grid, 0, 1), "120.50");
    EXPECT_EQ(Cell(grid, 1, 1), "75.00");
    EXPECT_TRUE(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignRight);
    EXPECT_EQ(Cell(grid, 1, 2), "MARIN GHEORGHE");
    EXPECT_EQ(Cell(grid, 1, 3), kUnknownIban);
    EXPECT_EQ(Cell(grid, 1, 4), "plata gunoi");
    // Only POP ION bears the name of a subscriber. REF-2 and REF-4 have payers that no row of
    // Abonat names, and REF-3 is the debit.
    const std::vector<QStringList> expected = {
        {"POP ION", "nume", "de inregistrat"},
        {"", "", "nepotrivit"},
        {"", "", "nu se inregistreaza"},
        {"", "", "nepotrivit"},
    };
    EXPECT_EQ(Proposals(grid), expected);
    // The debit is left out of the count: four lines give three credits, split into 1 + 2 + 0.
    EXPECT_EQ(w.summary(), "3 credite: 1 de inregistrat (120.50 lei), 2 nepotrivite, 0 "
                           "inregistrate deja");
}

TEST_F(StatementWindowTest, RecordsTheProposalsAndThePickAfterTheQuestion) {
    open(kStatement);
    // Typed on a Romanian keyboard in small letters: ș finds the stored Ş, and the names a
    // later word of which begins so come after.
    pick(1, QString::fromUtf8("șerban m"));
    // The table holds the name with the cedilla Ş, while the grid shows it with the comma-below Ș.
    // The rule stays empty because the clerk picked the subscriber and no rule found him.
    EXPECT_EQ(Proposals(w.grid())[1],
              (QStringList{QString::fromUtf8("ȘERBAN MIHAI"), "", "de inregistrat"}));
    // The picked credit joins the proposed one: 120.50 + 75.00 = 195.50, and only REF-4 is still
    // unmatched.
    EXPECT_EQ(w.summary(), "3 credite: 2 de inregistrat (195.50 lei), 1 nepotrivite, 0 "
                           "inregistrate deja");

    // The answer is given before the click, since the question is asked and answered inside it.
    prompter.answer(MessageAnswer::No);
    Click(&w, "InregistreazaB");
    ASSERT_EQ(prompter.messages.size(), 1u);
    test::ExpectMessage(prompter.messages[0], "Extras bancar",
                        "Inregistrati 2 incasari prin virament bancar, total 195.50 lei?", kYesNo,
                        MessageKind::Confirmation);
    // After No nothing is written, and the same proposals can be recorded by the next click.
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Chitante"), "0;");

    prompter.answer(MessageAnswer::Yes);
    Click(&w, "InregistreazaB");
    // The messages add up over the test: one question for No and one for Yes. A third would be an
    // error, whose text the failure then prints.
    ASSERT_EQ(prompter.messages.size(), 2u) << prompter.messages.back().text.toStdString();
    // DOCDATA must be the booking day in the file, 12 March 2024. Rows joins the columns with "|"
    // and ends each row with ";", and the printf keeps both decimals of the amount.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, DOCJUS, DOCDATA, printf('%.2f', INCASAT) FROM Chitante "
                         "ORDER BY IDAB"),
              "1|VIRAMENT BANCAR|" + std::to_string(DayNumber(2024, 3, 12)) + "|120.50;" +
                  "3|VIRAMENT BANCAR|" + std::to_string(DayNumber(2024, 3, 12)) + "|75.00;");
    EXPECT_EQ(Proposals(w.grid())[0][2], "inregistrat deja");
    EXPECT_EQ(Proposals(w.grid())[1][2], "inregistrat deja");
    // Both recorded credits move to the last count, the unknown payer stays unmatched, and with
    // nothing left to record the button goes off.
    EXPECT_EQ(w.summary(), "3 credite: 0 de inregistrat (0.00 lei), 1 nepotrivite, 2 "
                           "inregistrate deja");
    EXPECT_FALSE(Find<QPushButton>(&w, "InregistreazaB")->isEnabled());

    // The payer's IBAN the clerk gave to ŞERBAN MIHAI finds him in the next statement.
    open({{"40.00", true, "MARIN GHEORGHE", kUnknownIban, "aprilie", "REF-9"}}, "urmator.xml");
    EXPECT_EQ(Proposals(w.grid())[0],
              (QStringList{QString::fromUtf8("ȘERBAN MIHAI"), "IBAN confirmat", "de inregistrat"}));
}

TEST_F(StatementWindowTest, ALineLeftForLaterIsNotRecorded) {
    open(kStatement);
    w.grid()->setCurrentIndex(w.grid()->model()->index(0, 0));
    Click(&w, "MaiTarziuB");
    // Leaving the line for later empties the subscriber but keeps the rule that had found him. It
    // was the only proposal, so there is nothing to record now.
    EXPECT_EQ(Proposals(w.grid())[0], (QStringList{"", "nume", "nepotrivit"}));
    EXPECT_FALSE(Find<QPushButton>(&w, "InregistreazaB")->isEnabled());
    // Makes another line recordable, so that the click below does record something and could take
    // POP ION along by mistake. "ZAH" finds ZAHARIA ANA, subscriber 2.
    pick(3, "ZAH");
    prompter.answer(MessageAnswer::Yes);
    Click(&w, "InregistreazaB");
    ASSERT_EQ(prompter.messages.size(), 1u) << prompter.messages.back().text.toStdString();
    EXPECT_EQ(prompter.messages[0].text,
              "Inregistrati 1 incasari prin virament bancar, total 10.00 lei?");
    // A "1;" in front would mean that the line left for later was recorded as well.
    EXPECT_EQ(Rows(db(), "SELECT IDAB FROM Chitante"), "2;");
}

TEST_F(StatementWindowTest, AFileThatCannotBeReadIsReportedAndShowsNothing) {
    // A good statement is opened first, so the empty grid at the end shows that the failed file
    // cleared it and not that it had never been filled.
    open(kStatement);
    // The file has the XML start that makes it a CAMT.053 candidate, but its elements are never
    // closed, so it fails only when it is parsed.
    test::WriteFile(files / "rupt.xml", "<?xml version=\"1.0\"?><Document><BkToCstmrStmt>");
    desktop.nextFile = QString::fromStdString((files / "rupt.xml").string());
    Click(&w, "DeschideB");
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Eroare");
    // Only the opening words and the file's name are compared, which leaves the rest of the
    // wording free.
    EXPECT_TRUE(prompter.messages[0].text.startsWith("Extrasul bancar nu a putut fi citit"))
        << prompter.messages[0].text.toStdString();
    EXPECT_TRUE(prompter.messages[0].text.contains("rupt.xml"));
    EXPECT_EQ(w.grid()->model()->rowCount(), 0);
    EXPECT_EQ(w.summary(), "");
    EXPECT_FALSE(Find<QPushButton>(&w, "InregistreazaB")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(&w, "ExportaB")->isEnabled());
}

TEST_F(StatementWindowTest, TheUnmatchedCreditsGoToAWorkbook) {
    open(kStatement);
    // There are two unmatched credits to export, the payers of REF-2 and REF-4.
    ASSERT_TRUE(Find<QPushButton>(&w, "ExportaB")->isEnabled());
    Click(&w, "ExportaB");
    ASSERT_TRUE(prompter.messages.empty()) << prompter.messages[0].text.toStdString();
    ASSERT_EQ(desktop.opened.size(), 1u);
    // The name of the workbook is left open: it must be an .xlsx that exists on disk and was
    // handed to the desktop to open, with no message on the way.
    EXPECT_TRUE(desktop.opened[0].endsWith(".xlsx")) << desktop.opened[0].toStdString();
    EXPECT_TRUE(std::filesystem::exists(desktop.opened[0].toStdString()));
}

TEST_F(StatementWindowTest, TheCashRegisterOpensItAndReadsItsDayAgainAfter) {
    CashRegisterWindow cash(ctx);
    cash.setModalShowing(false);
    cash.ShowCashRegister();
    // The register starts empty, so the single row at the end can only be the one inserted while
    // the statement window was open.
    ASSERT_EQ(cash.grid()->model()->rowCount(), 0);
    QString opened;
    // Capturing by reference is fine here: the click on ExtrasB returns only after the window has
    // closed, while `opened` is still alive.
    WhenModal([&](QWidget* window) {
        opened = window->objectName() + " " + window->windowTitle();
        // What another workstation records meanwhile shows once the window closes.
        db().exec("INSERT INTO Chitante (IDCHIT, IDAB, DOCJUS, DOCSERIA, DOCNR, DOCDATA, "
                  "INCASAT, PLATIT, REPREZ, ANULAT) VALUES (1, 1, 'CHITANTA', 'NT', '7', ?, "
                  "37.5, 0, 'incasare', '')",
                  {test::kToday});
        window->close();
    });
    Click(&cash, "ExtrasB");
    EXPECT_EQ(opened, "ExtrasF Extras bancar");
    EXPECT_EQ(cash.grid()->model()->rowCount(), 1);
}

} // namespace
} // namespace brendok
