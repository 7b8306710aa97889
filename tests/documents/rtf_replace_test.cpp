/*
 * Checks, mostly byte for byte, how RtfDocument turns an RTF template and a set of fields into a
 * finished document. The calls follow one order: source and destination paths, BeginDocument, then
 * AddField and AppendBody for each letter, and EndDocument to close the file. Fill in the fixture
 * runs that cycle for a single letter, while tests about several letters, refusals or preparation
 * make the calls themselves. One test has LibreOffice read the result back as text, and the last
 * one covers the line reading, brace counting and search helpers.
 */
#include "documents/libreoffice.h"
#include "documents/rtf_replace.h"
#include "documents/rtf_text.h"
#include "engine/store_error.h"
#include "support/office_text.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <utility>

namespace brendok {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Ends every line with CRLF, the last one too, so templates and expected documents built with it
// compare equal down to the final bytes.
std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines)
        out.append(line).append("\r\n");
    return out;
}

// Opens three groups and closes two, so the document's own group stays open until the "}" that
// ends each template. It holds no \pard, where the body begins, and names code page 1250, the
// encoding the expected bytes of Romanian letters are in.
const std::string kHeader = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0 Times;}}";

class RtfReplaceTest : public ::testing::Test {
protected:
    // Writes the template, fills it with the fields and returns the document's bytes.
    std::string Fill(const std::string& templ,
                     std::initializer_list<std::pair<std::string_view, std::string_view>> fields,
                     int copies = 1) {
        // The template is written anew on each call, so one test can fill several in turn with the
        // same rtf object.
        WriteFile(dir / "model.rtf", templ);
        rtf.setRTFSursa(dir / "model.rtf");
        rtf.setRTFDest(dir / "out.rtf");
        EXPECT_TRUE(rtf.BeginDocument(false));
        for (const auto& [placeholder, value] : fields)
            rtf.AddField(placeholder, value);
        // The fields are used up here: the next letter starts with none, or a second Fill in the
        // same test would count as a repeated field and write its line twice.
        rtf.AppendBody(copies);
        rtf.EndDocument();
        return ReadFile(dir / "out.rtf");
    }

    TempFolder dir;
    RtfDocument rtf;
};

TEST_F(RtfReplaceTest, CopiesTheHeaderFillsTheBodyAndClosesTheDocument) {
    // The body starts at \pard, even in the middle of a line: what stands before it ends the
    // header on a line of its own, without the space between them. The empty line is dropped, and
    // [total] is found by the field [TOTAL].
    const std::string templ = Lines({kHeader, "\\paperw11906 \\pard\\plain Catre [NUME], [Nume]",
                                     "Nr. [NR] / [UNR]", "", "{\\b Total: [total]}\\par", "}"});
    EXPECT_EQ(
        Fill(templ,
             {{"[NUME]", "Popescu Ion"}, {"[NR]", "12a"}, {"[UNR]", "7b"}, {"[TOTAL]", "100.5"}}),
        Lines({kHeader, "\\paperw11906", "\\pard\\plain Catre POPESCU ION, Popescu Ion",
               "Nr. 12a / 7B", "{\\b Total: 100.5}\\par", "}"}));
}

TEST_F(RtfReplaceTest, ValuesStayTextWhateverTheyHold) {
    struct Case {
        std::string value;
        std::string written;
    };
    // Braces become parentheses and backslashes are doubled, so a value can neither close a group
    // nor start a control word. An empty value gives ten dots, and CR, LF and tab each become one
    // space. Capital Ş and Ţ are written as \'aa and \'de, the other letters as raw bytes, and
    // comma-below ș and ț get the same bytes as the cedilla forms. The literal after \xfe is split
    // because C++ would read the following "ea" as more hex digits.
    const Case cases[] = {
        {"a{b}c", "a(b)c"},
        {"C:\\par\\b0 x", "C:\\\\par\\\\b0 x"},
        {"}}}\\'7d", ")))\\\\'7d"},
        {"", ".........."},
        {"Şerban Ţuţea", "\\'aaerban \\'deu\xfe"
                         "ea"},
        {"ăâî șț", "\xe3\xe2\xee \xba\xfe"},
        {"two\r\nlines\ttab", "two  lines tab"},
        {"[Nume] again", "[Nume] again"},
    };
    for (const Case& c : cases) {
        const std::string templ = Lines({kHeader, "\\pard <[Nume]>", "}"});
        EXPECT_EQ(Fill(templ, {{"[Nume]", c.value}}),
                  Lines({kHeader, "\\pard <" + c.written + ">", "}"}))
            << c.value;
    }
}

// A value holding another field's placeholder prints as typed: values never feed each other,
// and a chain of them cannot make a letter grow.
TEST_F(RtfReplaceTest, AValueIsNeverSearchedForOtherPlaceholders) {
    const std::string templ = Lines({kHeader, "\\pard [Nume] datoreaza [TOTAL] lei ([A])", "}"});
    EXPECT_EQ(Fill(templ, {{"[Nume]", "Popescu [TOTAL]"}, {"[TOTAL]", "102"}, {"[A]", "[Nume]"}}),
              Lines({kHeader, "\\pard Popescu [TOTAL] datoreaza 102 lei ([Nume])", "}"}));

    // Each placeholder is replaced once by four [B], so three of them give twelve. If values were
    // searched again, every [B] would turn into four more.
    std::string chain = "[B][B][B][B]";
    const std::string filled = Fill(Lines({kHeader, "\\pard [A][B][C]", "}"}),
                                    {{"[A]", chain}, {"[B]", chain}, {"[C]", chain}});
    EXPECT_EQ(filled, Lines({kHeader, "\\pard " + chain + chain + chain, "}"}));
}

TEST_F(RtfReplaceTest, CapitalsOnlyWherePlaceholderIsLongAndInCapitals) {
    // The spelling in the template decides, not the one given to AddField: the single field [Nume]
    // fills all three forms, and only [NUME] gets capitals. Two letters, as in [NR], are too short
    // for it, so 3bis stays, while the three of [CNP] turn 1x into 1X.
    const std::string templ =
        Lines({kHeader, "\\pard [NUME]|[Nume]|[nume]|[NR]|[Nr]|[UNITATE]|[Unitate]|[CNP]", "}"});
    EXPECT_EQ(Fill(templ, {{"[Nume]", "ştefănescu"},
                           {"[NR]", "3bis"},
                           {"[UNITATE]", "Primăria ţăndărei"},
                           {"[CNP]", "1x"}}),
              Lines({kHeader,
                     "\\pard \\'aaTEF\xc3NESCU|\xbatef\xe3nescu|\xbatef\xe3nescu|3bis|3bis|"
                     "PRIM\xc3RIA \\'de\xc3ND\xc3REI|Prim\xe3ria \xfe\xe3nd\xe3rei|1X",
                     "}"}));
}

// A placeholder with no value is a dotted blank to fill in by hand; one a word processor split
// with a control word, and brackets around what is no word, stay as the template has them.
TEST_F(RtfReplaceTest, PlaceholdersFoundTwiceAreFilledUnfilledOnesBlankSplitOnesLeft) {
    // [DATA] has no field and becomes ten dots. [Data primirii] holds a space, [1] is a digit and
    // [a] a single letter, so none of them counts as a blank to fill in. The field [Nume] matches
    // neither the name broken over two lines nor the one with \b inside.
    const std::string templ =
        Lines({kHeader, "\\pard [Nr] si [nr]; [DATA]; [Data primirii]; [1]; [a]; [Nu",
               "me]; [Nu\\b me]\\par", "}"});
    EXPECT_EQ(Fill(templ, {{"[NR]", "5"}, {"[Nume]", "X"}}),
              Lines({kHeader, "\\pard 5 si 5; ..........; [Data primirii]; [1]; [a]; [Nu",
                     "me]; [Nu\\b me]\\par", "}"}));
}

TEST_F(RtfReplaceTest, CopiesAreSeparatedByPageBreaksUnderOneHeader) {
    // \page stands only between the copies, so nothing follows the last one but the closing brace,
    // and no empty page is printed.
    const std::string templ = Lines({kHeader, "\\pard {\\b [Nume]}\\par", "}"});
    EXPECT_EQ(Fill(templ, {{"[Nume]", "A"}}, 2),
              Lines({kHeader, "\\pard {\\b A}\\par", "\\page", "\\pard {\\b A}\\par", "}"}));
}

TEST_F(RtfReplaceTest, LettersAppendedOneByOneGetTheirOwnPages) {
    WriteFile(dir / "model.rtf", Lines({kHeader, "\\pard [Nume]\\par", "}"}));
    rtf.setRTFSursa(dir / "model.rtf");
    rtf.setRTFDest(dir / "out.rtf");
    ASSERT_TRUE(rtf.BeginDocument(false));
    // Each AppendBody after the first puts \page in front of its letter, and B's page shows B
    // alone because A's field went with the first letter.
    for (const char* name : {"A", "B"}) {
        rtf.AddField("[Nume]", name);
        rtf.AppendBody(1);
    }
    rtf.EndDocument();
    EXPECT_EQ(ReadFile(dir / "out.rtf"),
              Lines({kHeader, "\\pard A\\par", "\\page", "\\pard B\\par", "}"}));
}

// A run of letters is one reading of the template: every letter of it looks the same even when
// the office edits the template meanwhile; the next document reads the edited one.
TEST_F(RtfReplaceTest, TheLettersOfOneDocumentComeFromOneReadingOfTheTemplate) {
    WriteFile(dir / "model.rtf", Lines({kHeader, "\\pard [Nume]\\par", "}"}));
    rtf.setRTFSursa(dir / "model.rtf");
    rtf.setRTFDest(dir / "out.rtf");
    ASSERT_TRUE(rtf.BeginDocument(false));
    rtf.AddField("[Nume]", "A");
    rtf.AppendBody(1);
    // Changed between two letters of an open document: the second must still come from the lines
    // read before.
    WriteFile(dir / "model.rtf", Lines({kHeader, "\\pard Edited [Nume]\\par", "}"}));
    rtf.AddField("[Nume]", "B");
    rtf.AppendBody(1);
    rtf.EndDocument();
    EXPECT_EQ(ReadFile(dir / "out.rtf"),
              Lines({kHeader, "\\pard A\\par", "\\page", "\\pard B\\par", "}"}));
    // A new BeginDocument reads the file again, so the edit shows from here on.
    EXPECT_EQ(Fill(ReadFile(dir / "model.rtf"), {{"[Nume]", "C"}}),
              Lines({kHeader, "\\pard Edited C\\par", "}"}));
}

TEST_F(RtfReplaceTest, TemplateFaultTellsAMissingTemplateFromOneWithoutABody) {
    // A null pointer stands for no file at all. The third template is whole RTF but has no \pard,
    // so it can be read and still has no body.
    const std::pair<const char*, RtfTemplateFault> cases[] = {
        {nullptr, RtfTemplateFault::Unreadable},
        {"", RtfTemplateFault::NoBody},
        {"{\\rtf1\\ansi [Nume]\\par\r\n}\r\n", RtfTemplateFault::NoBody},
        {"{\\rtf1\\ansi\r\n\\pard [Nume]\\par\r\n}\r\n", RtfTemplateFault::None},
    };
    for (const auto& [bytes, fault] : cases) {
        std::filesystem::remove(dir / "model.rtf");
        if (bytes)
            WriteFile(dir / "model.rtf", bytes);
        EXPECT_EQ(RtfDocument::TemplateFault(dir / "model.rtf"), fault) << (bytes ? bytes : "none");
    }
    // A folder and an empty path count as unreadable, the same as a missing file.
    EXPECT_EQ(RtfDocument::TemplateFault(dir.path()), RtfTemplateFault::Unreadable);
    EXPECT_EQ(RtfDocument::TemplateFault(""), RtfTemplateFault::Unreadable);
}

TEST_F(RtfReplaceTest, RepeatedFieldWritesItsLineOncePerValue) {
    // A line is written once for each value of the repeated field it holds, and fields with one
    // value repeat along with it. Every such line starts again from the first value, so "End [An]"
    // gives three lines as well, while the line without [An] is written once.
    const std::string templ = Lines(
        {kHeader, "\\pard [Nume]\\par", "{\\row [An]: [Suma] - [Nume]\\row}", "End [An]", "}"});
    EXPECT_EQ(
        Fill(templ, {{"[Nume]", "N"},
                     {"[An]", "2021"},
                     {"[An]", "2022"},
                     {"[An]", "2023"},
                     {"[Suma]", "10"}}),
        Lines({kHeader, "\\pard N\\par", "{\\row 2021: 10 - N\\row}", "{\\row 2022: 10 - N\\row}",
               "{\\row 2023: 10 - N\\row}", "End 2021", "End 2022", "End 2023", "}"}));
}

TEST_F(RtfReplaceTest, TwoRepeatedFieldsOnOneLineStillEnd) {
    const std::string templ = Lines({kHeader, "\\pard [A] [B]\\par", "}"});
    const std::string out =
        Fill(templ, {{"[A]", "a1"}, {"[A]", "a2"}, {"[B]", "b1"}, {"[B]", "b2"}});
    // Only the first line, which pairs the first values, and the end of the file are checked; how
    // the remaining values combine is left open.
    EXPECT_TRUE(out.starts_with(Lines({kHeader, "\\pard a1 b1\\par"}))) << out;
    EXPECT_TRUE(out.ends_with("}\r\n"));
}

TEST_F(RtfReplaceTest, BodyEndsWhereTheDocumentsBraceCloses) {
    // Everything on one line, and a closing brace followed by what a word processor leaves.
    EXPECT_EQ(Fill(Lines({"{\\rtf1 \\pard [Nume]}"}), {{"[Nume]", "X"}}),
              Lines({"{\\rtf1", "\\pard X", "}"}));
    // In "{\i x}}" the first brace closes the italic group and the second the document, so the
    // body stops between them. The closing brace is then written on its own line, and "trailing"
    // is dropped.
    EXPECT_EQ(
        Fill(Lines({kHeader, "\\pard [Nume]\\par", "{\\i x}}", "trailing"}), {{"[Nume]", "X"}}),
        Lines({kHeader, "\\pard X\\par", "{\\i x}", "}"}));
}

TEST_F(RtfReplaceTest, TemplatesWithoutABodyAreRefused) {
    const std::pair<const char*, std::string> cases[] = {
        {"missing", ""},
        {"empty", ""},
        {"no paragraph", Lines({"{\\rtf1\\ansi [Nume]\\par", "}"})},
    };
    // The missing case has to come first, while no model.rtf has been written in this folder yet.
    for (const auto& [what, bytes] : cases) {
        if (std::string(what) != "missing")
            WriteFile(dir / "model.rtf", bytes);
        // An earlier document at the destination must be gone after an unusable template is
        // refused, so that nobody takes it for the new one. Nothing is checked about it when the
        // template is missing.
        WriteFile(dir / "out.rtf", "old");
        rtf.setRTFSursa(dir / "model.rtf");
        rtf.setRTFDest(dir / "out.rtf");
        EXPECT_FALSE(rtf.BeginDocument(false)) << what;
        if (std::string(what) != "missing") {
            EXPECT_FALSE(std::filesystem::exists(dir / "out.rtf")) << what;
        }
    }
    rtf.setRTFSursa(dir / "gone.rtf");
    // Without a successful BeginDocument there is no body to append, and this is an error and not
    // a quiet no-op.
    EXPECT_THROW(rtf.AppendBody(1), StoreError);
    rtf.setRTFSursa("");
    EXPECT_FALSE(rtf.BeginDocument(false));
}

TEST_F(RtfReplaceTest, ADestinationThatCannotBeWrittenIsRefused) {
    WriteFile(dir / "model.rtf", Lines({kHeader, "\\pard x", "}"}));
    rtf.setRTFSursa(dir / "model.rtf");
    rtf.setRTFDest(dir / "no such folder" / "out.rtf");
    EXPECT_FALSE(rtf.BeginDocument(false));
}

TEST_F(RtfReplaceTest, PreparingDropsTheCapitalSInFrontOfAPlaceholder) {
    // Between \'aa and the placeholder, control words, spaces and letters are dropped along with
    // it, but an opening brace stops the removal, since dropping it would unbalance the groups. A
    // line without a placeholder after the \'aa stays as it is.
    const std::pair<std::string, std::string> cases[] = {
        {"\\pard \\'aa [Nume]", "\\pard X"},
        {"\\pard \\'aa\\f1 \\b [Nume]", "\\pard X"},
        {"\\pard \\'aa\\f1 {\\b [Nume]", "\\pard \\'aa\\f1 {\\b X"},
        {"\\pard \\'aaerban [Nume]", "\\pard X"},
        {"\\pard x\\'aa", "\\pard x\\'aa"},
    };
    for (const auto& [line, filled] : cases) {
        WriteFile(dir / "model.rtf", Lines({kHeader, line, "}"}));
        // Set again for each case because BeginDocument(true) points the source at tmp.rtf, a
        // prepared copy beside the template that EndDocument deletes.
        rtf.setRTFSursa(dir / "model.rtf");
        rtf.setRTFDest(dir / "out.rtf");
        ASSERT_TRUE(rtf.BeginDocument(true));
        EXPECT_EQ(rtf.RTFSursa(), dir / "tmp.rtf");
        rtf.AddField("[Nume]", "X");
        rtf.AppendBody(1);
        rtf.EndDocument();
        EXPECT_EQ(ReadFile(dir / "out.rtf"), Lines({kHeader, filled, "}"})) << line;
        EXPECT_FALSE(std::filesystem::exists(dir / "tmp.rtf"));
    }
}

TEST_F(RtfReplaceTest, OpensOnlyADocumentThatIsThere) {
    std::vector<std::filesystem::path> opened;
    // Answers true every time, so a false result below can only come from OpenDocument itself.
    const ShellOpen shell = [&](const std::filesystem::path& p) {
        opened.push_back(p);
        return true;
    };
    rtf.setRTFDest("");
    EXPECT_FALSE(rtf.OpenDocument(shell));
    // A name without a folder is refused even though the file exists in the current directory.
    rtf.setRTFDest("bare.rtf");
    WriteFile("bare.rtf", "x");
    EXPECT_FALSE(rtf.OpenDocument(shell));
    std::filesystem::remove("bare.rtf");
    rtf.setRTFDest(dir / "missing.rtf");
    EXPECT_FALSE(rtf.OpenDocument(shell));
    WriteFile(dir / "there.rtf", "x");
    rtf.setRTFDest(dir / "there.rtf");
    EXPECT_TRUE(rtf.OpenDocument(shell));
    // Holds a single path, so the refused documents never reached the shell.
    EXPECT_EQ(opened, std::vector<std::filesystem::path>{dir / "there.rtf"});
}

// The real word processor reads what the filler wrote: hostile values stay text, Romanian
// letters come through in both cases.
TEST(RtfReplaceWithLibreOffice, ValuesReadBackAsTheirText) {
    if (!FindLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    TempFolder dir;
    WriteFile(
        dir / "model.rtf",
        Lines({"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman\\fcharset238 Times New "
               "Roman;}}",
               "\\pard\\plain\\f0\\fs24 Abonat: [NUME]\\par", "Strada: [Strada]\\par",
               "{\\b Total: [total] lei}\\par", "}"}));
    RtfDocument rtf;
    rtf.setRTFSursa(dir / "model.rtf");
    rtf.setRTFDest(dir / "out.rtf");
    ASSERT_TRUE(rtf.BeginDocument(false));
    // Capitals are applied to the whole value, so the typed \par\b comes back as the visible text
    // \PAR\B and starts no new paragraph or bold.
    rtf.AddField("[NUME]", "ştefănescu {ion} \\par\\b Ţuţu");
    rtf.AddField("[Strada]", "Şoseaua Îngustă }{ \\'41");
    rtf.AddField("[total]", "");
    rtf.AppendBody(1);
    rtf.EndDocument();
    const std::string text = test::DocumentText(dir / "out.rtf");
    EXPECT_NE(text.find("Abonat: ŞTEFĂNESCU (ION) \\PAR\\B ŢUŢU"), std::string::npos) << text;
    EXPECT_NE(text.find("Strada: Şoseaua Îngustă )( \\'41"), std::string::npos) << text;
    EXPECT_NE(text.find("Total: .......... lei"), std::string::npos) << text;
}

TEST(RtfText, LinesEndingsOfEveryKind) {
    TempFolder dir;
    // CRLF counts as one ending, so the two in a row give one empty line, and the last line is
    // kept although nothing ends it.
    WriteFile(dir / "a.rtf", "one\r\ntwo\nthree\rfour\r\n\r\nlast");
    EXPECT_EQ(ReadRtfLines(dir / "a.rtf"),
              (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
    // The \b group cancels out; the escaped brace is counted like a plain one, which with the last
    // brace makes 2.
    EXPECT_EQ(RtfDocument::BraceBalance("{\\b x} \\{ {"), 2);
    EXPECT_EQ(FindNoCase("a [nUmE] [NUME]", "[Nume]", 0), 2u);
    // Starting at 3 passes over the first match at 2, so the next one, at 9, is found.
    EXPECT_EQ(FindNoCase("a [nUmE] [NUME]", "[Nume]", 3), 9u);
    EXPECT_EQ(FindNoCase("[Num", "[Nume]", 0), std::string::npos);
}

} // namespace
} // namespace brendok
