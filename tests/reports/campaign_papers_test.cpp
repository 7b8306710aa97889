// The papers of a campaign as the office files them: each saved workbook recalculated by the
// real LibreOffice and read back cell by cell.
#include "documents/libreoffice.h"
#include "documents/spreadsheet_export.h"
#include "enforcement/acts.h"
#include "reports/campaign_papers.h"
#include "store/calendar.h"
#include "support/office_sheets.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Cell;

// Builds a payment notice for the tests to adapt: the kind, day, locality and campaign number are
// fixed here, and the status test overwrites the kind and adds a delivery day afterwards. The
// amount is given in hundredths of a leu, so 12050 stands for 120.50 lei.
ActRow Act(const char* number, const char* name, const char* street, const char* nr,
           std::int64_t cents) {
    ActRow act;
    act.kind = kNoticeAct;
    act.number = number;
    act.day = DayNumber(2024, 3, 1);
    act.name = name;
    act.locality = "AGAPIA";
    act.street = street;
    act.streetNumber = nr;
    act.total = Money::FromCents(cents);
    act.campaign = 3;
    return act;
}

// The debt is passed in hundredths but the penalties in whole lei, so 10050 and 3 give a total of
// 103.50. The house number repeats the id, which lets the expected rows show which candidate was
// printed.
CampaignCandidate Candidate(int idab, const char* name, std::int64_t debt, std::int64_t penalties) {
    CampaignCandidate c;
    c.subscriber = RecordId(idab);
    c.name = name;
    c.locality = "AGAPIA";
    c.street = "Morii";
    c.streetNumber = std::to_string(idab);
    c.debt = Money::FromCents(debt);
    c.penalties = penalties;
    c.total = c.debt + Money::FromLei(penalties);
    return c;
}

class CampaignPapersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip raised in SetUp also keeps the test body from running, so no test tries to
        // convert a workbook without LibreOffice.
        if (!FindLibreOffice())
            GTEST_SKIP() << "LibreOffice is not installed";
    }
    // Only the first sheet of the workbook is read back; figures on a further sheet would go
    // unchecked.
    test::Sheet Recalculated(const std::filesystem::path& workbook) {
        return test::ReadSheetsWithLibreOffice(workbook).front();
    }

    // The workspace must stay declared before the engine: members are initialised in the order of
    // declaration, and the engine takes its temporary folder from the workspace.
    test::TestWorkspace t;
    SpreadsheetExport engine{t.paths().tempFolder};
};

TEST_F(CampaignPapersTest, TheDispatchRegisterListsTheLettersInPrintedOrderWithTheirTotal) {
    // The three addresses cover the forms a street can take: a plain name gets "str." in front, a
    // name that brings its own "BD." is left as it is, and an empty street or number drops out
    // together with its label.
    const std::vector<ActRow> acts = {Act("12", "ZAHARIA ION", "Morii", "3", 12050),
                                      Act("13", "ANTON ANA", "BD. UNIRII", "", 4000),
                                      Act("14", "POPA DAN", "", "7", 1)};
    const test::Sheet s =
        Recalculated(PrintDispatchRegister(t.ws(), engine, "PRIMARIA AGAPIA", acts));
    EXPECT_EQ(Cell(s, "A1"), "PRIMARIA AGAPIA");
    EXPECT_EQ(Cell(s, "A2"), "Registru de expediere");
    EXPECT_EQ(Cell(s, "A3"), "Instiintari de plata, campania 3 din 01.03.2024");
    // Values are compared as the text read back from the sheet: dates come month first and amounts
    // lose their trailing zeros, so 120.50 is "120.5".
    const std::vector<std::vector<std::string>> rows = {
        {"1", "12", "03/01/2024", "ZAHARIA ION", "AGAPIA, str. Morii, nr. 3", "120.5"},
        {"2", "13", "03/01/2024", "ANTON ANA", "AGAPIA, BD. UNIRII", "40"},
        {"3", "14", "03/01/2024", "POPA DAN", "AGAPIA, nr. 7", "0.01"},
    };
    // Data starts in row 6 and columns count from 1, so r = 2 reads row 8 and the TOTAL line
    // follows in row 9.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(Cell(s, 6 + r, 1 + c), rows[r][c]) << "row " << r << " column " << c;
    EXPECT_EQ(Cell(s, "E9"), "TOTAL");
    // 120.50 + 40.00 + 0.01: the single hundredth shows that small amounts are not rounded away.
    EXPECT_EQ(Cell(s, "F9"), "160.51");
}

TEST_F(CampaignPapersTest, ThePreviewListsOnlyTheDebtorsStillTicked) {
    CampaignPreview preview;
    preview.asOf = DayNumber(2024, 3, 15);
    // Candidate 2 is left out of the choice below, so his 20 lei must be missing from the rows and
    // from the totals.
    preview.candidates = {Candidate(1, "ANTON ANA", 10050, 3), Candidate(2, "BUZA ION", 2000, 0),
                          Candidate(3, "CIOBAN VASILE", 77777, 12)};
    const test::Sheet s = Recalculated(PrintCampaignPreview(t.ws(), engine, "PRIMARIA AGAPIA",
                                                            preview, {RecordId(3), RecordId(1)}));
    EXPECT_EQ(Cell(s, "A2"), "Lista debitorilor - Instiintari de plata");
    EXPECT_EQ(Cell(s, "A3"), "la data de 15.03.2024, 2 abonati");
    // In the preview's order, whatever the order of the choice.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "ANTON ANA", "AGAPIA", "Morii", "1", "100.5", "3", "103.5"},
        {"2", "CIOBAN VASILE", "AGAPIA", "Morii", "3", "777.77", "12", "789.77"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(Cell(s, 6 + r, 1 + c), rows[r][c]) << "row " << r << " column " << c;
    EXPECT_EQ(Cell(s, "D8"), "TOTAL");
    // The chosen two add up column by column: 100.50 + 777.77 = 878.27 of debt, 3 + 12 = 15 of
    // penalties, 893.27 together.
    EXPECT_EQ(Cell(s, "F8"), "878.27");
    EXPECT_EQ(Cell(s, "G8"), "15");
    EXPECT_EQ(Cell(s, "H8"), "893.27");
}

TEST_F(CampaignPapersTest, TheStatusListShowsEachActWithWhatIsLeftAndTheNextStep) {
    // The step is left at its default value, which the list prints as "asteapta confirmarea".
    CaseStatus awaiting;
    awaiting.act = Act("12", "ZAHARIA ION", "Morii", "3", 12050);
    awaiting.stillOwed = awaiting.act.total;
    CaseStatus paid;
    paid.act = Act("4", "ANTON ANA", "Morii", "5", 4000);
    paid.act.kind = kSummonsAct;
    paid.act.deliveredDay = DayNumber(2024, 3, 4);
    // More was paid than the act asked for, 50 lei against 40; the amount still owed stays at its
    // default and prints as an empty cell.
    paid.paidSince = Money::FromCents(5000);
    paid.step = CaseStep::Paid;
    const test::Sheet s = Recalculated(PrintCaseStatuses(t.ws(), engine, "PRIMARIA AGAPIA",
                                                         {awaiting, paid}, DayNumber(2024, 3, 20)));
    EXPECT_EQ(Cell(s, "A1"), "PRIMARIA AGAPIA");
    EXPECT_EQ(Cell(s, "A3"), "la data de 20.03.2024");
    // Nothing paid and nothing left print as empty cells, as on every paper of the program.
    const std::vector<std::vector<std::string>> rows = {
        {kNoticeAct, "12", "03/01/2024", "", "ZAHARIA ION", "AGAPIA", "120.5", "", "120.5",
         "asteapta confirmarea"},
        {kSummonsAct, "4", "03/01/2024", "03/04/2024", "ANTON ANA", "AGAPIA", "40", "50", "",
         "achitat"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(Cell(s, 6 + r, 1 + c), rows[r][c]) << "row " << r << " column " << c;
}

} // namespace
} // namespace brendok
