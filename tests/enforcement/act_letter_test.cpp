// The letters of enforcement acts as the debtor reads them: the carried templates filled with
// a recorded act and opened by the real LibreOffice, and what happens without a template.
#include "documents/libreoffice.h"
#include "documents/rtf_replace.h"
#include "documents/rtf_text.h"
#include "enforcement/act_letter.h"
#include "enforcement/acts.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/admin_settings.h"
#include "store/calendar.h"
#include "store/carried_files.h"
#include "store/schema.h"
#include "subscribers/subscriber_records.h"
#include "support/office_text.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::ReadFile;

// Groups of an RTF file: every "{" closed by a "}", never more "}" than were opened, escaped
// braces ("\{", "\}") aside.
bool GroupsBalance(const std::string& rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        // The backslash takes the next character with it, so neither half of an escape is counted.
        // In "{a\}}" the depth goes to 1, the escaped brace is passed over, and the last brace
        // brings it back to 0. Of two backslashes in a row the second is skipped too, so a brace
        // after them counts as a real one.
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// Records one notice and one summons for the same subscriber, then reads both back, so the letters
// are made from stored acts and not from the typed input. Tests that need another value change a
// copy of an act or the row itself. Letters go to a temporary folder apart from the data folder,
// where the templates lie.
class ActLetterTest : public ::testing::Test {
protected:
    ActLetterTest() {
        CreateTables(t.ws());
        // The templates must be in the data folder before a letter is written, because
        // WriteActLetter fills the copy found there.
        WriteMissingTemplates(t.dataFolder());
        admin.unitName = "Primăria Comunei Ţibăneşti";
        admin.locality = "Ţibăneşti";
        admin.county = 21; // HUNEDOARA
        Subscriber s;
        s.idab = RecordId(7);
        // Braces and "\par" are RTF syntax. Put into the letter as they stand they would open a
        // group or start a paragraph, so this name shows whether values are escaped. The letters
        // are expected to print the braces as parentheses and "\par" as plain text.
        s.nume = "ŞERBAN Ţuţuianu {zis} \\par Ion";
        s.loc = "Glodenii Gândului";
        s.strada = "Ştefan cel Mare";
        s.nr = "3bis";
        s.cnp = "1800101270011";
        s.nrcon = "c-55/2020";
        s.datacon = DayNumber(2020, 5, 4);
        // The number has a small letter so that the notice can show it in capitals, "17/A". The
        // amounts add up: 120.50 + 30.00 = 150.50.
        const ActInput in{kNoticeAct,
                          "17/a",
                          DayNumber(2024, 3, 15),
                          s.nume,
                          Money::FromCents(12050),
                          Money::FromCents(3000),
                          Money::FromCents(15050)};
        // AddAct copies the address, personal code and contract from the subscriber into the row;
        // ReadAct brings them back with the identifier that later tests use.
        notice = *ReadAct(t.ws(), AddAct(t.ws(), s, in));
        ActInput summons = in;
        summons.type = kSummonsAct;
        summons.number = "4";
        // 150.00 instead of the notice's 150.50, so a total found in a letter tells which act it
        // came from.
        summons.total = Money::FromCents(15000);
        // The local input hides the member of the same name, hence "this->".
        this->summons = *ReadAct(t.ws(), AddAct(t.ws(), s, summons));
    }
    // Returns the path so that a call can be passed straight to ReadFile or DocumentText. A name
    // used again replaces the earlier letter, so a test must read one before it writes the next.
    std::filesystem::path write(const Act& act, const char* name) {
        const auto dest = out.path() / name;
        WriteActLetter(t.ws(), admin, act, dest);
        return dest;
    }

    test::TestWorkspace t;
    test::TempFolder out;
    AdminSettings admin;
    Act notice, summons;
};

TEST_F(ActLetterTest, LettersAreWellFormedAndEveryFieldIsFilled) {
    for (const Act* act : {&notice, &summons}) {
        // Needs no LibreOffice: the raw bytes are enough to show that the file opens as RTF,
        // closes its last group and has no placeholder left.
        const std::string rtf = ReadFile(write(*act, "letter.rtf"));
        EXPECT_TRUE(rtf.starts_with("{\\rtf1")) << act->kind;
        EXPECT_TRUE(rtf.ends_with("}\r\n")) << act->kind;
        EXPECT_TRUE(GroupsBalance(rtf)) << act->kind;
        // The search ignores case because the templates spell some placeholders in mixed case,
        // such as "[Localit]", which an exact search for "[LOCALIT]" would miss.
        for (const char* placeholder :
             {"[JUDET]", "[UNITATE]", "[UDATA]", "[UNR]", "[LOCALIT]", "[NUME]", "[LOC]",
              "[STRADA]", "[NR]", "[CNP]", "[NRCON]", "[DATACON]", "[DEBIT]", "[PEN]", "[TOTAL]"})
            EXPECT_EQ(FindNoCase(rtf, placeholder, 0), std::string::npos)
                << placeholder << " in " << act->kind;
    }
}

TEST_F(ActLetterTest, LibreOfficeReadsTheValuesWhereThePlaceholdersStood) {
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    // Reading the text through LibreOffice proves that the escaped letters and signs come out as
    // the debtor sees them, which the raw RTF cannot show.
    const std::string text = test::DocumentText(write(notice, "notice.rtf"));
    for (const char* expected :
         {"PRIMĂRIA COMUNEI ŢIBĂNEŞTI", // "[UNITATE]": in capitals
          "JUDEŢUL HUNEDOARA",          // "[JUDET]"
          "15.03.2024", "17/A",         // "[UDATA]", "[UNR]"
          "Ţibăneşti",                  // "[Localit]": as written
          "ŞERBAN Ţuţuianu (zis) \\par Ion", "Glodenii Gândului", "Ştefan cel Mare", "3bis",
          "1800101270011", "c-55/2020", "04.05.2020", "120.50", "30.00", "150.50"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("[DATA]"), std::string::npos);

    const std::string summonsText = test::DocumentText(write(summons, "summons.rtf"));
    EXPECT_NE(summonsText.find("ŞERBAN Ţuţuianu (zis) \\par Ion"), std::string::npos);
    EXPECT_NE(summonsText.find("150.00"), std::string::npos);
    // No value fills the date the summons was received: a dotted blank for the courier to fill,
    // never the template's placeholder.
    EXPECT_EQ(summonsText.find("[DATA]"), std::string::npos);
    EXPECT_NE(summonsText.find("Data primirii: .........."), std::string::npos);
}

// The summons reminds the debtor of the notice it follows, and its confirmation slip shows the
// day it was received once the post has brought that back.
TEST_F(ActLetterTest, TheSummonsNamesItsNoticeAndTheDayItWasReceived) {
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    // Writes the delivery day straight into the row, as ISO text, and reads the act again, since
    // the act passed in keeps its old, empty delivery day.
    const auto deliver = [&](const Act& act, int day) {
        t.ws().db().exec("UPDATE Urmarire SET DATAPRIM = ? WHERE IDURM = ?",
                         {IsoDate(day), act.id});
        return *ReadAct(t.ws(), act.id);
    };
    // The result is dropped on purpose: the summons' letter looks its notice up in the database,
    // so the row is what has to change, not the member.
    deliver(notice, DayNumber(2024, 3, 18));
    const Act received = deliver(summons, DayNumber(2024, 4, 2));
    const std::string text = test::DocumentText(write(received, "summons.rtf"));
    // Both acts are dated 15.03.2024, so a notice of the same day counts as the one before the
    // summons. Its number appears here as recorded, "17/a", not in capitals as on the notice
    // itself.
    EXPECT_NE(text.find("Prin înştiinţarea de plată nr. 17/a din 15.03.2024, primită la "
                        "18.03.2024, vi s-a adus la cunoştinţă suma datorată."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Data primirii: 02.04.2024"), std::string::npos) << text;
}

// The letters say "str. [Strada]": a street stored with its kind prints it once, as on the
// receipt.
TEST_F(ActLetterTest, AStreetStoredWithItsKindIsNotPrefixedAgain) {
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    // "printed" is the text the letter must hold around the street, "never" the doubled prefix it
    // must not hold.
    struct Case {
        const char *street, *printed, *never;
    };
    // A street that begins with a kind, "STR." or "Bd.", is printed as stored; "Morii" has none
    // and gets "str." in front.
    for (const Case c :
         {Case{"STR. MĂRĂŞEŞTI", "localitatea Glodenii Gândului, STR. MĂRĂŞEŞTI, nr.", "str. STR."},
          Case{"Bd. Unirii", ", Bd. Unirii, nr.", "str. Bd."},
          Case{"Morii", ", str. Morii, nr.", "str. str."}}) {
        // Changing the copy is enough, with no write to the database, because the letter takes the
        // street from the act it is given.
        Act act = notice;
        act.street = c.street;
        const std::string text = test::DocumentText(write(act, "street.rtf"));
        EXPECT_NE(text.find(c.printed), std::string::npos) << c.street << "\n" << text;
        EXPECT_EQ(text.find(c.never), std::string::npos) << c.street;
        Act summons = this->summons;
        summons.street = c.street;
        EXPECT_NE(test::DocumentText(write(summons, "street2.rtf")).find(c.printed),
                  std::string::npos)
            << c.street;
    }
}

TEST_F(ActLetterTest, EachLetterIsOnePage) {
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    for (const Act* act : {&notice, &summons}) {
        // The page count comes from the PDF that LibreOffice lays out, since the RTF does not say
        // where its lines fall.
        const auto pdf = test::DocumentPdf(write(*act, "one.rtf"));
        EXPECT_EQ(test::PdfPageCount(pdf), 1) << act->kind;
    }
}

TEST_F(ActLetterTest, NoticesAppendedIntoOneDocumentTakeAPageEach) {
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    RtfDocument rtf;
    // One template serves all three letters, so the source is set once and just the fields change
    // between them.
    rtf.setRTFSursa(ActTemplatePath(t.ws(), notice));
    rtf.setRTFDest(out.path() / "three.rtf");
    // Source and destination are set before this call. Without a document begun there is nothing
    // to append to, so a failure ends the test here.
    ASSERT_TRUE(rtf.BeginDocument(false));
    for (const char* number : {"1", "2", "3"}) {
        Act act = notice;
        act.number = number;
        // The fields are filled anew before each body is appended, so that every page gets its own
        // act's number.
        AddActFields(rtf, admin, act);
        rtf.AppendBody(1);
    }
    // The file is read only after the document has been ended, when its outer group must be
    // closed.
    rtf.EndDocument();
    EXPECT_TRUE(GroupsBalance(ReadFile(out.path() / "three.rtf")));
    EXPECT_EQ(test::PdfPageCount(test::DocumentPdf(out.path() / "three.rtf")), 3);
}

TEST_F(ActLetterTest, ATemplateThatCannotServeIsNamed) {
    const auto templ = t.dataFolder() / "SomTit.rtf";
    // Three states of the summons' template: empty, RTF without a paragraph to fill, and absent,
    // for which nullptr stands. The list's type is written out because string literals and nullptr
    // do not deduce to one type.
    for (const char* bytes :
         std::initializer_list<const char*>{"", "{\\rtf1 no paragraph}", nullptr}) {
        if (bytes)
            test::WriteFile(templ, bytes);
        else
            std::filesystem::remove(templ);
        // The line after the write is reached only if nothing was thrown. The error must carry the
        // template's full path, so the user knows which file to put right.
        try {
            write(summons, "x.rtf");
            ADD_FAILURE() << "no error";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find(templ.string()), std::string::npos) << e.what();
        }
        // A refused letter must not leave a file that could be taken for a finished one.
        EXPECT_FALSE(std::filesystem::exists(out.path() / "x.rtf"));
    }
    // The notice, whose template is there, still prints.
    EXPECT_NO_THROW(write(notice, "notice.rtf"));
}

TEST_F(ActLetterTest, TheCommandLineWritesWhatTheWindowPrints) {
    // Written with the fixture's administration values, to be compared below with a letter that
    // has none.
    const auto expected = ReadFile(write(notice, "window.rtf"));
    const auto target = out.path() / "cli.rtf";
    const auto run = test::RunCli({"act", t.dataFolder().string(), notice.id.text(), "--out",
                                   target.string(), "--today", "2024-03-15"});
    ASSERT_EQ(run.status, 0) << run.out;
    // The administration values come from the data folder's settings, none set here.
    admin = AdminSettings();
    EXPECT_EQ(ReadFile(target), ReadFile(write(notice, "window-plain.rtf")));
    // Shows that the administration values do change the letter; without this, the equality above
    // could hold even if they were ignored.
    EXPECT_NE(expected, ReadFile(target));

    // A well-formed number that no act has ends with status 1 and a message naming it; the call
    // with "x" for an act and no "--out" ends with status 2.
    const auto missing = test::RunCli(
        {"act", t.dataFolder().string(), "999", "--out", target.string(), "--today", "2024-03-15"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("no act 999"), std::string::npos) << missing.out;
    EXPECT_EQ(test::RunCli({"act", t.dataFolder().string(), "x"}).status, 2);
}

} // namespace
} // namespace brendok
