// brendok-cli document: the receipt and the printed cash register written where the
// administrator asks, as a workbook or as a PDF made by LibreOffice.
#include "engine/database.h"
#include "store/calendar.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"
#include "support/xlsx_fixture.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::RunCli;

// Holds one subscriber with one receipt, number 12 of 15 March 2024 for 40 lei, which the tests
// ask for by its IDCHIT, 3.
class DocumentCommandTest : public ::testing::Test {
protected:
    DocumentCommandTest() {
        CreateTables(t.ws());
        // The receipt is filled in from a template kept in the data folder, so the templates must
        // be there before a document is asked for.
        WriteMissingTemplates(t.dataFolder());
        t.ws().db().exec(
            "INSERT INTO Abonat (IDAB, NUME, LOC) VALUES (7, 'POPESCU ION', 'AGAPIA')");
        t.ws().db().exec(
            "INSERT INTO Chitante (IDCHIT, IDAB, ANULAT, DOCJUS, DOCNR, DOCDATA, NUME, INCASAT, "
            "PLATIT) VALUES (3, 7, '', 'CHITANTA', 12, ?, 'POPESCU ION', 40, 0)",
            {DayNumber(2024, 3, 15)});
        t.ws().db().exec("INSERT INTO DetChit (IDDCHIT, IDCHIT, IDAB, DENUM, CURENT) VALUES "
                         "(1, 3, 7, 'Salubrizare', 40)");
        folder = t.dataFolder().string();
    }
    // Documents go to a temporary folder apart from the data folder, so a generated workbook
    // cannot be mistaken for a template.
    std::filesystem::path out(const char* name) { return outputs.path() / name; }

    test::TestWorkspace t;
    test::TempFolder outputs;
    std::string folder;
};

// The name is looked for in the sheet part itself, so the writer must put text straight into the
// cells. Text moved to the workbook's shared strings part would not be found here.
TEST_F(DocumentCommandTest, ReceiptAndRegisterAsWorkbooks) {
    const auto receipt =
        RunCli({"document", "receipt", folder, "3", "--out", out("r.xlsx").string()});
    ASSERT_EQ(receipt.status, 0) << receipt.out;
    EXPECT_NE(test::ReadPart(out("r.xlsx"), "xl/worksheets/sheet1.xml").find("POPESCU ION"),
              std::string::npos);
    // The period has to include 15 March, the day of the only receipt. That receipt has no
    // DOCSERIA, and the expected text has two blanks before its number.
    const auto reg = RunCli({"document", "cash-register", folder, "--from", "2024-03-01", "--to",
                             "2024-03-31", "--out", out("c.xlsx").string()});
    ASSERT_EQ(reg.status, 0) << reg.out;
    EXPECT_NE(test::ReadPart(out("c.xlsx"), "xl/worksheets/sheet1.xml").find("CHITANTA  nr.12"),
              std::string::npos);
}

TEST_F(DocumentCommandTest, ReceiptAsPdf) {
    const auto pdf =
        RunCli({"document", "receipt", folder, "3", "--out", out("r.pdf").string(), "--pdf"});
    ASSERT_EQ(pdf.status, 0) << pdf.out;
    // A PDF file starts with these five characters, so a workbook merely saved under a .pdf name
    // would fail here.
    EXPECT_EQ(test::ReadFile(out("r.pdf")).substr(0, 5), "%PDF-");
}

TEST_F(DocumentCommandTest, WrongUseAndMissingPiecesAreSaid) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* said;
    };
    // A missing --out and an unknown kind of document give 2 with the usage text. An unknown
    // receipt gives 1 and names the number. A register without the end of its period also gives 1,
    // not 2, and names the missing option.
    const Case cases[] = {
        {{"document", "receipt", folder, "3"}, 2, "usage"},
        {{"document", "invoice", folder, "3", "--out", out("x").string()}, 2, "usage"},
        {{"document", "receipt", folder, "99", "--out", out("x").string()}, 1, "99"},
        {{"document", "cash-register", folder, "--from", "2024-03-01", "--out", out("x").string()},
         1,
         "--to"},
    };
    for (const Case& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    // Without its template the receipt is refused and the file is named; the command does not
    // write the template anew. The receipt itself exists, so the template is the only cause of the
    // failure.
    std::filesystem::remove(t.dataFolder() / "ModelChitanta.xlsx");
    const auto r = RunCli({"document", "receipt", folder, "3", "--out", out("r.xlsx").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ModelChitanta.xlsx"), std::string::npos) << r.out;
}

} // namespace
} // namespace brendok
