/*
 * Checks how bank statements in three formats, CAMT.053, MT940 and CSV, are read into one common
 * structure of statements and entries. Small builders put together the text of a file, ReadText
 * writes it to a temporary folder and reads it through ReadStatementFile, and the tests compare
 * amounts, days, payers, details and places. The places quote line numbers, so a line break added
 * to a builder or a sample changes what the tests expect. A table of bad files pairs each one with
 * the exact message it must raise, and the last test stores CSV column mappings and loads them
 * again.
 */
#include "bank/statement.h"
#include "store/calendar.h"
#include "store/user_message.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::TempFolder;
using test::TestWorkspace;
using test::WriteFile;

constexpr const char* kOffice = "RO49AAAA1B31007593840000";
constexpr const char* kOfficeEur = "RO12AAAA1B31007593849999";

// --- CAMT.053 written from parts ---------------------------------------------------------------

std::string Bal(const std::string& code, const std::string& amount, const std::string& mark) {
    return "<Bal><Tp><CdOrPrtry><Cd>" + code + "</Cd></CdOrPrtry></Tp><Amt Ccy=\"RON\">" + amount +
           "</Amt><CdtDbtInd>" + mark + "</CdtDbtInd><Dt><Dt>2024-03-15</Dt></Dt></Bal>";
}

// `dates`, `refs` and `details` are finished XML, so a test leaves an element out by passing an
// empty string. The line break at the end puts the next entry on a line of its own, which the
// expected places rely on.
std::string Ntry(const std::string& amount, const std::string& ccy, const std::string& mark,
                 const std::string& dates, const std::string& refs, const std::string& details) {
    return "<Ntry>" + refs + "<Amt Ccy=\"" + ccy + "\">" + amount + "</Amt><CdtDbtInd>" + mark +
           "</CdtDbtInd><Sts>BOOK</Sts>" + dates + details + "</Ntry>\n";
}

std::string Stmt(const std::string& id, const std::string& iban, const std::string& balances,
                 const std::string& entries) {
    return "<Stmt><Id>" + id + "</Id><Acct><Id><IBAN>" + iban + "</IBAN></Id></Acct>\n" + balances +
           "\n" + entries + "</Stmt>\n";
}

std::string Camt(const std::string& statements) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>\n" +
           statements + "</BkToCstmrStmt></Document>\n";
}

std::string Tx(const std::string& parties, const std::string& texts) {
    return "<TxDtls>" + parties + "<RmtInf>" + texts + "</RmtInf></TxDtls>";
}

std::string Ustrd(const std::string& text) {
    return "<Ustrd>" + text + "</Ustrd>";
}

const std::string kBooked14 = "<BookgDt><Dt>2024-03-14</Dt></BookgDt>";

// One statement, opening 0, one credit of `amount`, closing `closing`: the base of the bad
// files. Its statement starts on line 3, its entry on line 5.
std::string OneCreditCamt(const std::string& amount, const std::string& closing,
                          const std::string& dates = kBooked14) {
    // The opening is 0.00 and there is a single credit, so the file adds up when `closing` equals
    // `amount`.
    return Camt(Stmt("S1", kOffice, Bal("OPBD", "0.00", "CRDT") + Bal("CLBD", closing, "CRDT"),
                     Ntry(amount, "RON", "CRDT", dates, "<AcctSvcrRef>R1</AcctSvcrRef>", "")));
}

StatementFile ReadText(const TempFolder& dir, const std::string& name, const std::string& bytes,
                       StatementFormat format, const CsvMapping* mapping = nullptr) {
    WriteFile(dir / name, bytes);
    return ReadStatementFile(dir / name, format, mapping);
}

TEST(StatementReading, Camt053StatementsEntriesPartiesAndBalances) {
    TempFolder dir;
    // The sums must add up or the file is refused: 1000.00 + 150.50 - 20.00 = 1130.50. The credit
    // is written 150.5, with one decimal, and has two TxDtls whose texts belong to one entry.
    const std::string first = Stmt(
        "EXTR-1", kOffice, Bal("OPBD", "1000.00", "CRDT") + Bal("CLBD", "1130.50", "CRDT"),
        Ntry("150.5", "RON", "CRDT", kBooked14 + "<ValDt><Dt>2024-03-13</Dt></ValDt>",
             "<NtryRef>N1</NtryRef><AcctSvcrRef>BNK-001</AcctSvcrRef>",
             "<NtryDtls>" +
                 Tx("<RltdPties><Dbtr><Nm>POPESCU ION</Nm></Dbtr><DbtrAcct><Id><IBAN>"
                    "RO09BCYP0000001234567890</IBAN></Id></DbtrAcct></RltdPties>",
                    Ustrd("Cod abonat 1234")) +
                 Tx("", Ustrd("Factura 55")) + "</NtryDtls>") +
            Ntry("20.00", "RON", "DBIT",
                 "<BookgDt><DtTm>2024-03-15T10:20:00+02:00</DtTm></BookgDt>",
                 "<NtryRef>N2</NtryRef>",
                 "<NtryDtls>" +
                     Tx("<RltdPties><Cdtr><Nm>BANCA</Nm></Cdtr></RltdPties>", Ustrd("Comision")) +
                     "</NtryDtls>"));
    // The opening is a PRCD balance here, not OPBD, and a debit one: -50.00 + 100.00 = 50.00. The
    // closing 50.000 has a third decimal that is zero and is accepted, while 10.001 among the bad
    // files is not. The payer's name sits inside an extra Pty element.
    const std::string second =
        Stmt("EXTR-2", kOfficeEur, Bal("PRCD", "50.00", "DBIT") + Bal("CLBD", "50.000", "CRDT"),
             Ntry("100.00", "EUR", "CRDT", kBooked14, "<AcctSvcrRef>E1</AcctSvcrRef>",
                  "<NtryDtls>" +
                      Tx("<RltdPties><Dbtr><Pty><Nm>M\xC3\x9CLLER GMBH</Nm></Pty></Dbtr>"
                         "</RltdPties>",
                         Ustrd("Abon") + Ustrd(" Martie ")) +
                      "</NtryDtls>"));
    const StatementFile f =
        ReadText(dir, "extras.xml", Camt(first + second), StatementFormat::Camt053);

    ASSERT_EQ(f.statements.size(), 2u);
    const BankStatement& s1 = f.statements[0];
    EXPECT_EQ(s1.id, "EXTR-1");
    EXPECT_EQ(s1.account, kOffice);
    EXPECT_EQ(s1.opening, Money::FromCents(100000));
    EXPECT_EQ(s1.closing, Money::FromCents(113050));
    EXPECT_EQ(s1.place, "extrasul 1 (linia 3)");
    ASSERT_EQ(s1.entries.size(), 2u);
    const StatementEntry& credit = s1.entries[0];
    EXPECT_EQ(credit.reference, "BNK-001") << "the bank's reference before the entry's";
    EXPECT_EQ(credit.amount, Money::FromCents(15050));
    EXPECT_TRUE(credit.credit);
    EXPECT_EQ(credit.bookingDay, DayNumber(2024, 3, 14));
    EXPECT_EQ(credit.valueDay, DayNumber(2024, 3, 13));
    EXPECT_EQ(credit.payerName, "POPESCU ION");
    EXPECT_EQ(credit.payerIban, "RO09BCYP0000001234567890");
    EXPECT_EQ(credit.details, "Cod abonat 1234 Factura 55") << "every TxDtls' text, joined";
    EXPECT_EQ(credit.account, kOffice);
    EXPECT_EQ(credit.place, "miscarea 1 din extrasul 1 (linia 5)");
    EXPECT_TRUE(IsCandidate(credit));
    const StatementEntry& debit = s1.entries[1];
    EXPECT_FALSE(debit.credit);
    EXPECT_EQ(debit.reference, "N2");
    // Taken from a DtTm with an hour and an offset of +02:00: the date counts as it is written.
    EXPECT_EQ(debit.bookingDay, DayNumber(2024, 3, 15));
    // The entry has no ValDt. A day of 0 means not given; it is not filled in from the booking
    // day.
    EXPECT_EQ(debit.valueDay, 0);
    EXPECT_EQ(debit.payerName, "") << "the creditor of a debit is nobody's payment";
    EXPECT_FALSE(IsCandidate(debit));

    const BankStatement& s2 = f.statements[1];
    EXPECT_EQ(s2.opening, Money::FromCents(-5000)) << "a debit balance is negative";
    EXPECT_EQ(s2.closing, Money::FromCents(5000));
    ASSERT_EQ(s2.entries.size(), 1u);
    EXPECT_EQ(s2.entries[0].currency, "EUR");
    EXPECT_EQ(s2.entries[0].payerName, "M\xC3\x9CLLER GMBH");
    EXPECT_EQ(s2.entries[0].details, "Abon Martie");
    EXPECT_FALSE(IsCandidate(s2.entries[0])) << "read, but not a RON credit";
}

TEST(StatementReading, Camt053WithANamespacePrefix) {
    TempFolder dir;
    // The elements carry the prefix c: and the namespace ends in another version number than the
    // one Camt writes, so the reader has to go by the local names. The IBAN "RO1" is passed on as
    // it stands, without a check of its form, and the amount 5 needs no decimals.
    const std::string xml =
        "<?xml version=\"1.0\"?>\n<c:Document xmlns:c=\"urn:iso:std:iso:20022:tech:xsd:camt.053."
        "001.08\"><c:BkToCstmrStmt><c:Stmt><c:Acct><c:Id><c:IBAN>RO1</c:IBAN></c:Id></c:Acct>"
        "<c:Ntry><c:Amt Ccy=\"RON\">5</c:Amt><c:CdtDbtInd>CRDT</c:CdtDbtInd><c:BookgDt><c:Dt>"
        "2024-03-01</c:Dt></c:BookgDt></c:Ntry></c:Stmt></c:BkToCstmrStmt></c:Document>";
    const StatementFile f = ReadText(dir, "p.xml", xml, StatementFormat::Camt053);
    ASSERT_EQ(f.statements.size(), 1u);
    ASSERT_EQ(f.statements[0].entries.size(), 1u);
    EXPECT_EQ(f.statements[0].entries[0].amount, Money::FromLei(5));
    EXPECT_EQ(f.statements[0].entries[0].account, "RO1");
    EXPECT_FALSE(f.statements[0].opening) << "no balances, nothing to check";
}

// --- MT940 -------------------------------------------------------------------------------------

std::string Lines(std::initializer_list<const char*> lines) {
    // Each line ends in CR LF, so a field that runs over several lines has breaks inside it that
    // the reader must take out.
    std::string out;
    for (const char* l : lines)
        out.append(l).append("\r\n");
    return out;
}

// Three statements in one file, the first alone within a {1:...}{4: envelope; a new :20: opens the
// next one. The second covers reversals and booking days in another year, the third a foreign
// currency.
TEST(StatementReading, Mt940StatementsWithStructuredAndFreeDetails) {
    TempFolder dir;
    // "Cod abonat 1234, plata abon" fills its ?20 subfield (27 characters): the word goes on in
    // ?21. The IBAN of ?31 is cut by the end of the line.
    const std::string text = Lines({
        "{1:F01BANKROBUAXXX0000000000}{2:O9401200240315BANKROBUAXXXX00000000002403151200N}{4:",
        ":20:STMT-20240315",
        ":25:RO49AAAA1B31007593840000",
        ":28C:00071/001",
        ":60F:C240314RON1000,00",
        ":61:2403150315C150,50NTRFCOD1234//BNK-A1",
        ":86:166?00VIRAMENT?20Cod abonat 1234, plata abon?21ament martie?22Factura 7?30BTRLRO22",
        "?31RO09BCYP00000012345",
        "67890?32POPESCU ION?33 SI MARIA",
        ":61:240315D20,NCHGNONREF",
        ":86:Comision administrare",
        "cont curent martie",
        ":62F:C240315RON1130,50",
        "-}",
        ":20:STMT-20241231",
        ":25:RO49AAAA1B31007593840000",
        ":28C:00072/001",
        ":60F:D241230RON50,00",
        ":61:2412310102CR100,00NTRFREF2//BNK-B2",
        ":86:Plata factura",
        ":61:2501020102RD30,00NTRFREF3//BNK-B3",
        ":61:2501021231RC10,00NTRFREF4",
        ":62F:C250102RON70,00",
        ":20:STMT-EUR",
        ":25:RO12AAAA1B31007593849999",
        ":28C:5",
        ":60F:C240315EUR0,00",
        ":61:240315C10,00NTRFNONREF//EUR-1",
        ":86:?20Plata in euro?32FIRMA SRL",
        ":62F:C240315EUR10,00",
    });
    // All three add up: 1000.00 + 150.50 - 20.00 = 1130.50, then -50.00 + 100.00 + 30.00 - 10.00 =
    // 70.00, then 0.00 + 10.00 = 10.00. In the second, +30.00 is a reversed debit and -10.00 a
    // reversed credit; with those signs the other way round the sum would be 30.00 and the file
    // refused.
    const StatementFile f = ReadText(dir, "extras.sta", text, StatementFormat::Mt940);
    ASSERT_EQ(f.statements.size(), 3u);

    const BankStatement& s1 = f.statements[0];
    EXPECT_EQ(s1.account, kOffice);
    EXPECT_EQ(s1.id, "00071/001");
    EXPECT_EQ(s1.place, "extrasul 1 (linia 2)");
    ASSERT_EQ(s1.entries.size(), 2u);
    const StatementEntry& structured = s1.entries[0];
    // The part after // is the bank's own reference and goes before COD1234, the one of the
    // account owner.
    EXPECT_EQ(structured.reference, "BNK-A1");
    EXPECT_EQ(structured.amount, Money::FromCents(15050));
    // A :61: line names no currency; it comes from the statement's balances.
    EXPECT_EQ(structured.currency, "RON");
    EXPECT_EQ(structured.valueDay, DayNumber(2024, 3, 15));
    EXPECT_EQ(structured.bookingDay, DayNumber(2024, 3, 15));
    // Subfield ?21 holds 12 characters and is not full, so a space goes in before "Factura 7",
    // unlike after the full ?20.
    EXPECT_EQ(structured.details, "Cod abonat 1234, plata abonament martie Factura 7");
    EXPECT_EQ(structured.payerName, "POPESCU ION SI MARIA");
    // Here the line break falls inside the number and the pieces join with nothing between them;
    // in the free text of the next entry a line break becomes a space.
    EXPECT_EQ(structured.payerIban, "RO09BCYP0000001234567890");
    EXPECT_EQ(structured.place, "miscarea 1 din extrasul 1 (linia 6)");
    EXPECT_TRUE(IsCandidate(structured));
    const StatementEntry& fee = s1.entries[1];
    EXPECT_FALSE(fee.credit);
    EXPECT_EQ(fee.amount, Money::FromLei(20));
    EXPECT_EQ(fee.reference, "") << "NONREF is no reference";
    EXPECT_EQ(fee.details, "Comision administrare cont curent martie");
    EXPECT_EQ(fee.payerName, "") << "free details name nobody";

    const BankStatement& s2 = f.statements[1];
    EXPECT_EQ(s2.opening, Money::FromCents(-5000));
    ASSERT_EQ(s2.entries.size(), 3u);
    EXPECT_EQ(s2.entries[0].valueDay, DayNumber(2024, 12, 31));
    // The booking day is written as month and day alone, 0102, and gets its year from the value
    // day, 2024-12-31. The nearest 2 January is two days later, in 2025; in 2024 it would lie
    // almost a year before. The third entry takes the same step backwards.
    EXPECT_EQ(s2.entries[0].bookingDay, DayNumber(2025, 1, 2)) << "booked in the next year";
    EXPECT_TRUE(s2.entries[0].credit) << "C followed by the funds code R";
    EXPECT_EQ(s2.entries[0].amount, Money::FromLei(100));
    EXPECT_EQ(s2.entries[0].details, "Plata factura");
    // RD starts with R, a reversal, whereas in CR the R follows the mark. The order of the two
    // letters decides the direction.
    EXPECT_TRUE(s2.entries[1].credit) << "the reversal of a debit brings money in";
    EXPECT_EQ(s2.entries[1].bookingDay, DayNumber(2025, 1, 2));
    EXPECT_FALSE(s2.entries[2].credit) << "the reversal of a credit takes it out";
    EXPECT_EQ(s2.entries[2].bookingDay, DayNumber(2024, 12, 31)) << "booked in the year before";
    EXPECT_EQ(s2.entries[2].reference, "REF4") << "no bank reference: the owner's";

    const BankStatement& s3 = f.statements[2];
    ASSERT_EQ(s3.entries.size(), 1u);
    EXPECT_EQ(s3.entries[0].currency, "EUR");
    EXPECT_EQ(s3.entries[0].account, kOfficeEur);
    EXPECT_EQ(s3.entries[0].details, "Plata in euro");
    EXPECT_EQ(s3.entries[0].payerName, "FIRMA SRL");
    EXPECT_FALSE(IsCandidate(s3.entries[0]));
}

// --- CSV ---------------------------------------------------------------------------------------

CsvMapping CommaMapping() {
    // Columns are counted from 1. What is not set here keeps its default, and the sample read with
    // this mapping relies on those: a semicolon between fields, a decimal comma, dates as
    // dd.MM.yyyy and one header line.
    CsvMapping m;
    m.name = "BCR";
    m.encoding = "CP1250";
    m.date = 1;
    m.amount = 2;
    m.currency = 3;
    m.payerName = 4;
    m.payerIban = 5;
    m.details = 6;
    m.reference = 7;
    return m;
}

TEST(StatementReading, CsvWithDecimalCommaInCodePage1250) {
    TempFolder dir;
    // CP1250: 0xAA and 0xBA are S and s with cedilla, 0xDE and 0xFE T and t with cedilla.
    const std::string bytes = "Data;Suma;Moneda;Platitor;IBAN;Detalii;Referinta\r\n"
                              "14.03.2024;1.234,50;RON;\"\xAA"
                              "tefan, \xDE"
                              "epe\xBA\";"
                              "RO09BCYP0000001234567890;\"plata \"\"abonament\"\" \xFE"
                              "ara\";R1\r\n"
                              "15.03.2024;-20,00;RON;;;Comision;R2\r\n"
                              "\r\n"
                              "16.03.2024;5;eur;Firma;;;R3\r\n";
    const CsvMapping m = CommaMapping();
    const StatementFile f = ReadText(dir, "bcr.csv", bytes, StatementFormat::Csv, &m);
    ASSERT_EQ(f.statements.size(), 1u);
    const std::vector<StatementEntry>& e = f.statements[0].entries;
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].bookingDay, DayNumber(2024, 3, 14));
    // The dot groups the thousands and the comma starts the decimals, so 1.234,50 is 123450 cents.
    EXPECT_EQ(e[0].amount, Money::FromCents(123450));
    // The result is UTF-8: byte 0xAA became C5 9E. The literal is broken after an escape because a
    // hex escape in C++ goes on as long as hex digits follow, and the e of "epe" would be taken as
    // one.
    EXPECT_EQ(e[0].payerName, "\xC5\x9E"
                              "tefan, \xC5\xA2"
                              "epe\xC5\x9F");
    EXPECT_EQ(e[0].payerIban, "RO09BCYP0000001234567890");
    // Two quotation marks inside a quoted field stand for one.
    EXPECT_EQ(e[0].details, "plata \"abonament\" \xC5\xA3"
                            "ara");
    EXPECT_EQ(e[0].reference, "R1");
    EXPECT_EQ(e[0].place, "linia 2");
    EXPECT_TRUE(IsCandidate(e[0]));
    EXPECT_FALSE(e[1].credit) << "a negative amount went out";
    // The sign goes into the `credit` flag and the amount itself stays positive.
    EXPECT_EQ(e[1].amount, Money::FromLei(20));
    EXPECT_EQ(e[2].currency, "EUR");
    EXPECT_EQ(e[2].place, "linia 5");
    EXPECT_FALSE(IsCandidate(e[2]));
}

TEST(StatementReading, CsvWithDecimalPointOneStatementPerAccount) {
    TempFolder dir;
    CsvMapping m;
    m.name = "BT";
    // The separator is a comma as well, so the file has to quote "1,234.50", where the comma
    // groups the thousands.
    m.separator = ',';
    m.decimalComma = false;
    m.dateFormat = "yyyy-MM-dd";
    m.payerName = 1;
    m.date = 2;
    m.amount = 3;
    m.details = 4;
    m.account = 5;
    const std::string text = "Nume,Data,Suma,Detalii,Cont\n"
                             "Ion Pop,2024-03-14,\"1,234.50\",abonament,RO49AAAA1B31007593840000\n"
                             "Ana Pop,2024-03-15 10:22,7.5,apa,RO12AAAA1B31007593849999\n"
                             "Dan Pop,2024-03-16,3,,RO49AAAA1B31007593840000\n";
    const StatementFile f = ReadText(dir, "bt.csv", text, StatementFormat::Csv, &m);
    // The account column splits the rows: the first and third go to one account, the second to the
    // other, and the statements follow the order in which the accounts first appear.
    ASSERT_EQ(f.statements.size(), 2u);
    EXPECT_EQ(f.statements[0].account, kOffice);
    ASSERT_EQ(f.statements[0].entries.size(), 2u);
    EXPECT_EQ(f.statements[0].entries[0].amount, Money::FromCents(123450));
    EXPECT_EQ(f.statements[0].entries[0].currency, "RON") << "the mapping's currency";
    EXPECT_EQ(f.statements[0].entries[1].payerName, "Dan Pop");
    ASSERT_EQ(f.statements[1].entries.size(), 1u);
    EXPECT_EQ(f.statements[1].entries[0].amount, Money::FromCents(750));
    EXPECT_EQ(f.statements[1].entries[0].bookingDay, DayNumber(2024, 3, 15))
        << "the time after the date is let go";
}

TEST(StatementReading, RecognizedFormatByTheFirstBytes) {
    TempFolder dir;
    const auto format = [&](const std::string& bytes) {
        // The same file is overwritten for each sample, so its name, which has no extension, can
        // give no hint.
        WriteFile(dir / "f", bytes);
        return RecognizedFormat(dir / "f");
    };
    EXPECT_EQ(format("\xEF\xBB\xBF  <?xml version=\"1.0\"?><Document/>"), StatementFormat::Camt053);
    EXPECT_EQ(format("\r\n:20:STMT\r\n"), StatementFormat::Mt940);
    EXPECT_EQ(format("{1:F01BANK}{4:\r\n:20:X"), StatementFormat::Mt940);
    // Nothing marks a CSV file as such, so the answer is empty, the same as for an empty file or
    // an absent one; the absent file raises no exception here.
    EXPECT_EQ(format("Data;Suma\r\n"), std::nullopt);
    EXPECT_EQ(format(""), std::nullopt);
    EXPECT_EQ(RecognizedFormat(dir / "lipsa"), std::nullopt);
}

// --- Bad files ---------------------------------------------------------------------------------

struct BadFile {
    const char* name;
    StatementFormat format;
    std::string content;
    std::string message;           // after "Extrasul <name> nu poate fi citit: "
    std::uintmax_t sparseSize = 0; // a file of this size instead of the content
};

const std::string kLaughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [\n"
                            "<!ENTITY l0 \"ha\">\n"
                            "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">\n"
                            "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">\n"
                            "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">\n"
                            "<!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">\n"
                            "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\">\n"
                            "<!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">\n"
                            "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\">\n"
                            "<!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">\n"
                            "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">\n]>\n"
                            "<Document><BkToCstmrStmt><Stmt><Id>&l9;</Id></Stmt>"
                            "</BkToCstmrStmt></Document>\n";

// If the entity were resolved, the text of a local file would become the statement's id. It has to
// be refused at the DOCTYPE, with the same message as the sample above.
const std::string kExternalEntity =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE Document [\n"
    "<!ENTITY xxe SYSTEM \"file:///etc/passwd\">\n]>\n"
    "<Document><BkToCstmrStmt><Stmt><Id>&xxe;</Id></Stmt></BkToCstmrStmt></Document>\n";

// With an opening of 0,00 and a default closing of 10,00, a single credit of 10,00 adds up and one
// of 9,00 does not. The :61: line is the fourth line of the file.
std::string Mt940One(const char* statementLine, const char* closing = ":62F:C240315RON10,00") {
    return Lines({":20:S1", ":25:RO1", ":60F:C240314RON0,00", statementLine, closing});
}

// The messages fix the order of the checks as well. A negative or missing amount in the MT940
// samples also spoils the closing balance of 10,00, yet the entry is named and not the balance, so
// entries are judged before the sums are compared. In CAMT.053 the zero and the negative sample
// add up, which leaves the amount itself as the reason for the refusal.
std::vector<BadFile> BadFiles() {
    const char* entry = "miscarea 1 din extrasul 1 (linia 5): ";
    return {
        {"rupt.xml", StatementFormat::Camt053,
         "<?xml version=\"1.0\"?>\n<Document><BkToCstmrStmt>\n<Stmt><Id>S1</Id>\n</Document>\n",
         "linia 4: textul XML nu este bine format (Start-end tags mismatch)."},
        {"xxe.xml", StatementFormat::Camt053, kExternalEntity,
         "linia 2: documentul declara un DOCTYPE (DTD sau entitati), care nu este primit intr-un "
         "extras."},
        {"laughs.xml", StatementFormat::Camt053, kLaughs,
         "linia 2: documentul declara un DOCTYPE (DTD sau entitati), care nu este primit intr-un "
         "extras."},
        {"altul.xml", StatementFormat::Camt053, "<?xml version=\"1.0\"?>\n<Factura/>\n",
         "linia 2: documentul nu este un extras CAMT.053 (lipseste BkToCstmrStmt)."},
        {"sold.xml", StatementFormat::Camt053, OneCreditCamt("10.00", "11.00"),
         "extrasul 1 (linia 3): soldul initial 0.00 plus incasarile 10.00 minus platile 0.00 da "
         "10.00, nu soldul final 11.00."},
        {"zero.xml", StatementFormat::Camt053, OneCreditCamt("0.00", "0.00"),
         std::string(entry) + "suma incasarii este zero."},
        {"negativ.xml", StatementFormat::Camt053, OneCreditCamt("-5.00", "-5.00"),
         std::string(entry) + "suma -5.00 este negativa."},
        {"suma.xml", StatementFormat::Camt053, OneCreditCamt("10.001", "10.00"),
         std::string(entry) + "suma \"10.001\" nu este un numar."},
        {"farasuma.xml", StatementFormat::Camt053,
         Camt(Stmt("S1", kOffice, "",
                   "<Ntry><CdtDbtInd>CRDT</CdtDbtInd>" + kBooked14 + "</Ntry>\n")),
         std::string(entry) + "lipseste suma."},
        {"data.xml", StatementFormat::Camt053,
         OneCreditCamt("10.00", "10.00", "<BookgDt><Dt>2024-02-30</Dt></BookgDt>"),
         std::string(entry) + "data inregistrarii \"2024-02-30\" nu este o data."},
        {"faradata.xml", StatementFormat::Camt053, OneCreditCamt("10.00", "10.00", ""),
         std::string(entry) + "lipseste data inregistrarii."},
        {"mare.xml", StatementFormat::Camt053, "",
         "fisierul are 52428801 octeti, peste limita de 50 MB.", kLargestStatementFile + 1},
        {"sold.sta", StatementFormat::Mt940, Mt940One(":61:240315C9,00NTRFNONREF"),
         "extrasul 1 (linia 1): soldul initial 0.00 plus incasarile 9.00 minus platile 0.00 da "
         "9.00, nu soldul final 10.00."},
        {"zero.sta", StatementFormat::Mt940,
         Mt940One(":61:240315C0,00NTRFNONREF", ":62F:C240315RON0,00"),
         "miscarea 1 din extrasul 1 (linia 4): suma incasarii este zero."},
        {"negativ.sta", StatementFormat::Mt940, Mt940One(":61:240315C-10,00NTRFNONREF"),
         "miscarea 1 din extrasul 1 (linia 4): suma este negativa."},
        {"farasuma.sta", StatementFormat::Mt940, Mt940One(":61:240315CNTRFNONREF"),
         "miscarea 1 din extrasul 1 (linia 4): lipseste suma."},
        {"data.sta", StatementFormat::Mt940, Mt940One(":61:241301C10,00NTRFNONREF"),
         "miscarea 1 din extrasul 1 (linia 4): data valutei \"241301\" nu este o data."},
        {"final.sta", StatementFormat::Mt940, Mt940One(":61:240315C10,00NTRFNONREF", ":64:X"),
         "extrasul 1 (linia 1): lipseste soldul final (campul :62F:)."},
        {"tip.sta", StatementFormat::Mt940, Mt940One(":61:240315C10,00"),
         "miscarea 1 din extrasul 1 (linia 4): lipseste tipul tranzactiei (N, F sau S urmat de "
         "trei caractere)."},
        {"data.csv", StatementFormat::Csv, "Data;Suma\n31.02.2024;5,00\n",
         "linia 2: data \"31.02.2024\" nu este o data de forma dd.MM.yyyy."},
        {"coloana.csv", StatementFormat::Csv, "Data;Suma\n14.03.2024\n",
         "linia 2: lipseste coloana 2 (suma)."},
        {"zero.csv", StatementFormat::Csv, "Data;Suma\n\n14.03.2024;0,00\n",
         "linia 3: suma incasarii este zero."},
        {"litere.csv", StatementFormat::Csv, "Data;Suma\n14.03.2024;zece\n",
         "linia 2: suma \"zece\" nu este un numar."},
        {"cod.csv", StatementFormat::Csv, "Data;Suma\n14.03.2024;5,00;\xA2\n",
         "linia 2: textul nu este scris in codificarea UTF-8."},
    };
}

TEST(StatementReading, BadFilesAreRefusedNamingTheFileAndThePlace) {
    TempFolder dir;
    // The CSV samples need just these two columns, and their messages rest on two of the defaults:
    // UTF-8 and dd.MM.yyyy. The same mapping is passed along for the other formats too.
    CsvMapping m;
    m.name = "BCR";
    m.date = 1;
    m.amount = 2;
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        const std::filesystem::path path = dir / bad.name;
        WriteFile(path, bad.content);
        // Grows the empty file to one byte over the limit, 50 * 1024 * 1024 + 1 = 52428801,
        // without writing that much data here. The message is about the size and not about bad
        // XML, so the size is checked before the content.
        if (bad.sparseSize)
            std::filesystem::resize_file(path, bad.sparseSize);
        // Getting past the read means that the bad file was accepted. An exception of another type
        // is not caught here; GoogleTest reports it and the remaining samples are not run.
        try {
            ReadStatementFile(path, bad.format, &m);
            ADD_FAILURE() << "read without complaint";
        } catch (const UserMessage& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Extrasul " + std::string(bad.name) + " nu poate fi citit: " + bad.message);
        }
    }
}

// Both cases must end in a message for the user. The second file exists, so there it is the absent
// mapping, a null pointer by default, that has to be noticed.
TEST(StatementReading, AMissingFileOrMappingIsTold) {
    TempFolder dir;
    EXPECT_THROW(ReadStatementFile(dir / "lipsa.xml", StatementFormat::Camt053), UserMessage);
    WriteFile(dir / "a.csv", "Data;Suma\n");
    EXPECT_THROW(ReadStatementFile(dir / "a.csv", StatementFormat::Csv), UserMessage);
}

// --- Mappings ----------------------------------------------------------------------------------

TEST(StatementReading, CsvMappingsRoundTripThroughTheDataSettings) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    // A new data folder has no mappings: the list is empty and a load gives nullopt, not an
    // exception.
    EXPECT_TRUE(CsvMappingNames(ws).empty());
    EXPECT_EQ(LoadCsvMapping(ws, "BCR"), std::nullopt);

    CsvMapping bcr = CommaMapping();
    bcr.headerLines = 3;
    // Differs from the first mapping in separator, decimals, encoding, date format and currency,
    // and leaves the payer, details and reference columns unset, so unset columns must survive the
    // round trip too.
    CsvMapping bt;
    bt.name = "Banca Transilvania";
    bt.separator = '\t';
    bt.decimalComma = false;
    bt.encoding = "ISO-8859-2";
    bt.dateFormat = "yyyy-MM-dd";
    bt.headerLines = 0;
    bt.date = 2;
    bt.amount = 3;
    bt.account = 9;
    bt.defaultCurrency = "EUR";
    SaveCsvMapping(ws, bcr);
    SaveCsvMapping(ws, bt);
    EXPECT_EQ(LoadCsvMapping(ws, "bcr"), bcr) << "names are matched whatever their letter case";
    EXPECT_EQ(LoadCsvMapping(ws, "Banca Transilvania"), bt);
    EXPECT_EQ(CsvMappingNames(ws), (std::vector<std::string>{"BCR", "Banca Transilvania"}));

    bcr.amount = 4;
    SaveCsvMapping(ws, bcr);
    EXPECT_EQ(LoadCsvMapping(ws, "BCR"), bcr) << "saved again over the old one";
    EXPECT_EQ(CsvMappingNames(ws).size(), 2u);

    // A copy of a mapping that was accepted just before, so the name is the one thing left to
    // refuse.
    CsvMapping bad = bcr;
    bad.name = "BCR]";
    EXPECT_THROW(SaveCsvMapping(ws, bad), UserMessage);
    bad.name = " ";
    EXPECT_THROW(SaveCsvMapping(ws, bad), UserMessage);
}

} // namespace
} // namespace brendok
