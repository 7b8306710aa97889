// The letters of a campaign as the post takes them: one document, each act on a page of its
// own in the order issued, a summons naming the notice it follows, and a template that cannot
// serve refused by name before anything is written.
#include "documents/libreoffice.h"
#include "enforcement/act_letter.h"
#include "enforcement/acts.h"
#include "enforcement/campaign_letters.h"
#include "engine/database.h"
#include "store/admin_settings.h"
#include "store/calendar.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "store/user_message.h"
#include "support/office_text.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::ReadFile;

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class CampaignLettersTest : public ::testing::Test {
protected:
    CampaignLettersTest() {
        CreateTables(t.ws());
        WriteMissingTemplates(t.dataFolder());
        admin.unitName = "Primaria Agapia";
        admin.locality = "Agapia";
    }

    // An act recorded in Urmarire as a campaign writes it.
    ActRow Act(int idurm, int idab, const char* kind, const char* number, int day,
               int delivered = 0) {
        ActRow act;
        act.id = RecordId(idurm);
        act.subscriber = RecordId(idab);
        act.kind = kind;
        act.number = number;
        act.day = day;
        act.name = "ABONAT " + std::to_string(idab);
        act.locality = "AGAPIA";
        act.street = "Morii";
        act.streetNumber = std::to_string(idab);
        act.debt = Money::FromCents(10000 + idab);
        act.total = act.debt;
        act.deliveredDay = delivered;
        act.campaign = 1;
        InsertAct(t.ws().db(), act);
        return act;
    }

    std::string Letters(const std::vector<ActRow>& acts, const char* name = "letters.rtf") {
        const auto dest = out.path() / name;
        WriteCampaignLetters(t.ws(), admin, acts, dest);
        return ReadFile(dest);
    }

    test::TestWorkspace t;
    test::TempFolder out;
    AdminSettings admin;
};

TEST_F(CampaignLettersTest, OneDocumentWithEachLetterOnAPageOfItsOwnInTheOrderIssued) {
    // Issued in postal order, which is not the order of the identifiers or the names.
    const std::vector<ActRow> acts = {Act(3, 30, kNoticeAct, "101", DayNumber(2024, 3, 1)),
                                      Act(1, 10, kNoticeAct, "102", DayNumber(2024, 3, 1)),
                                      Act(2, 20, kNoticeAct, "103", DayNumber(2024, 3, 1))};
    int begun = 0, steps = 0;
    const PassProgress progress{[&](const std::string&, int total) { begun = total; },
                                [&] { ++steps; }};
    WriteCampaignLetters(t.ws(), admin, acts, out.path() / "letters.rtf", &progress);
    EXPECT_EQ(begun, 3);
    EXPECT_EQ(steps, 3);

    const std::string rtf = ReadFile(out.path() / "letters.rtf");
    EXPECT_EQ(Count(rtf, "{\\rtf1"), 1u); // the header once
    EXPECT_EQ(Count(rtf, "\\page"), 2u);  // a break between letters, none after the last
    EXPECT_TRUE(rtf.ends_with("}\r\n"));
    const std::size_t first = rtf.find("ABONAT 30");
    const std::size_t second = rtf.find("ABONAT 10");
    const std::size_t third = rtf.find("ABONAT 20");
    ASSERT_NE(third, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);

    if (!FindLibreOffice() || !test::HavePdfToText())
        GTEST_SKIP() << "LibreOffice or pdftotext is not installed";
    const std::vector<std::string> pages =
        test::PdfPageTexts(test::DocumentPdf(out.path() / "letters.rtf"));
    ASSERT_EQ(pages.size(), 3u);
    const char* names[] = {"ABONAT 30", "ABONAT 10", "ABONAT 20"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(pages[i].find(names[i]), std::string::npos) << i << "\n" << pages[i];
        EXPECT_EQ(pages[i].find(names[(i + 1) % 3]), std::string::npos) << i;
    }
}

// A letter after a page break starts a little lower than the first: every summons, filled with
// its notice, must still end on its own page.
TEST_F(CampaignLettersTest, EverySummonsOfARunFitsItsPage) {
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    std::vector<ActRow> summonses;
    for (int i = 1; i <= 3; ++i) {
        Act(i, i, kNoticeAct, "1000", DayNumber(2024, 3, 1), DayNumber(2024, 3, 5));
        summonses.push_back(
            Act(10 + i, i, kSummonsAct, "2000", DayNumber(2024, 4, 1), DayNumber(2024, 4, 10)));
    }
    Letters(summonses);
    EXPECT_EQ(test::PdfPageCount(test::DocumentPdf(out.path() / "letters.rtf")), 3);
}

// A summons tells the debtor which notice it follows and when that notice was received; its
// confirmation slip carries the day the summons itself was received, once known.
TEST_F(CampaignLettersTest, ASummonsNamesTheNoticeItFollows) {
    Act(1, 7, kNoticeAct, "N-old", DayNumber(2024, 1, 10), DayNumber(2024, 1, 12));
    Act(2, 7, kNoticeAct, "N-1", DayNumber(2024, 3, 1), DayNumber(2024, 3, 5));
    Act(3, 8, kNoticeAct, "N-other", DayNumber(2024, 3, 20), DayNumber(2024, 3, 21));
    Act(4, 7, kNoticeAct, "N-after", DayNumber(2024, 4, 20));
    const ActRow delivered =
        Act(5, 7, kSummonsAct, "S-1", DayNumber(2024, 4, 1), DayNumber(2024, 4, 10));
    const ActRow noNotice = Act(6, 9, kSummonsAct, "S-2", DayNumber(2024, 4, 1));

    const std::string rtf = Letters({delivered, noNotice});
    EXPECT_NE(rtf.find("nr. N-1 din 01.03.2024, primit\\'e3 la 05.03.2024"), std::string::npos)
        << rtf;
    EXPECT_NE(rtf.find("Data primirii: 10.04.2024"), std::string::npos);
    // Without a notice or a delivery day: dotted blanks to fill in by hand, never placeholders.
    EXPECT_NE(rtf.find("nr. .......... din .........., primit\\'e3 la .........."),
              std::string::npos);
    EXPECT_NE(rtf.find("Data primirii: .........."), std::string::npos);
    for (const char* placeholder : {"[NrInst]", "[DataInst]", "[PrimInst]", "[DATA]"})
        EXPECT_EQ(rtf.find(placeholder), std::string::npos) << placeholder;

    // The single act's print says the same.
    WriteActLetter(t.ws(), admin, delivered, out.path() / "one.rtf");
    const std::string one = ReadFile(out.path() / "one.rtf");
    EXPECT_NE(one.find("nr. N-1 din 01.03.2024, primit\\'e3 la 05.03.2024"), std::string::npos);
    EXPECT_NE(one.find("Data primirii: 10.04.2024"), std::string::npos);
}

TEST_F(CampaignLettersTest, TheNoticeBeforeIsTheLatestOnOrBeforeTheSummonsThenTheLastIssued) {
    Act(1, 7, kNoticeAct, "early", DayNumber(2024, 3, 1));
    Act(4, 7, kNoticeAct, "later", DayNumber(2024, 3, 10));
    Act(3, 7, kNoticeAct, "first", DayNumber(2024, 3, 10));
    Act(5, 7, kNoticeAct, "undated", 0);
    Act(6, 8, kNoticeAct, "another subscriber", DayNumber(2024, 3, 12));
    Act(7, 7, kSummonsAct, "an earlier summons", DayNumber(2024, 3, 11));
    const struct {
        int day;
        const char* expected; // nullptr: none
    } cases[] = {
        {DayNumber(2024, 2, 28), nullptr}, {DayNumber(2024, 3, 1), "early"},
        {DayNumber(2024, 3, 9), "early"},  {DayNumber(2024, 3, 10), "later"},
        {DayNumber(2024, 3, 31), "later"},
    };
    for (const auto& c : cases) {
        ActRow summons;
        summons.subscriber = RecordId(7);
        summons.kind = kSummonsAct;
        summons.day = c.day;
        const std::optional<ActRow> notice = NoticeBefore(t.ws(), summons);
        if (!c.expected) {
            EXPECT_FALSE(notice) << DateText(c.day);
            continue;
        }
        ASSERT_TRUE(notice) << DateText(c.day);
        EXPECT_EQ(notice->number, c.expected) << DateText(c.day);
    }
}

TEST_F(CampaignLettersTest, ATemplateThatCannotServeIsRefusedByName) {
    const auto templ = t.dataFolder() / "SomTit.rtf";
    const auto dest = out.path() / "letters.rtf";
    const ActRow summons = Act(1, 7, kSummonsAct, "1", DayNumber(2024, 4, 1));
    const struct {
        const char* what;
        const char* bytes; // nullptr: no file; "dir": a folder in its place
        std::string message;
    } cases[] = {
        {"missing", nullptr, "Modelul " + templ.string() + " lipseste sau nu poate fi citit!"},
        {"a folder", "dir", "Modelul " + templ.string() + " lipseste sau nu poate fi citit!"},
        {"empty", "", "Modelul " + templ.string() + " nu are continut de completat!"},
        {"no paragraph", "{\\rtf1\\ansi [Nume]\\par\r\n}\r\n",
         "Modelul " + templ.string() + " nu are continut de completat!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(templ);
        if (c.bytes && std::string(c.bytes) == "dir")
            std::filesystem::create_directory(templ);
        else if (c.bytes)
            test::WriteFile(templ, c.bytes);
        try {
            CheckLetterTemplate(t.ws(), CampaignKind::Summonses);
            ADD_FAILURE() << "accepted";
        } catch (const UserMessage& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        try {
            WriteCampaignLetters(t.ws(), admin, {summons}, dest);
            ADD_FAILURE() << "written";
        } catch (const UserMessage& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(std::filesystem::exists(dest));
    }
    // The notices' template is there: their campaign is not held up.
    EXPECT_NO_THROW(CheckLetterTemplate(t.ws(), CampaignKind::Notices));
}

} // namespace
} // namespace brendok
