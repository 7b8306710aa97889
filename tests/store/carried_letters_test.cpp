// The two letter templates the program carries (the payment notice and the summons): files the
// line-by-line filler can work on (code page 1250 in pure ASCII, CR LF lines, balanced braces,
// every placeholder whole on one line and none in the header), and letters LibreOffice opens
// with their Romanian letters intact and prints on one A4 page.
#include "documents/libreoffice.h"
#include "store/carried_templates.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// The placeholders the filler replaces, spelt as the letters must hold them.
const std::vector<std::string> kPlaceholders = {
    "[JUDET]", "[UNITATE]", "[UDATA]", "[UNR]",     "[Localit]", "[Nume]", "[Loc]",  "[Strada]",
    "[Nr]",    "[CNP]",     "[NrCon]", "[DataCon]", "[Debit]",   "[Pen]",  "[total]"};

struct Letter {
    std::string name; // as CarriedTemplate knows it
    int receiptDates; // times "[DATA]" occurs: where the receipt date is written by hand
    std::vector<std::string> words; // as LibreOffice shows them, diacritics and all
};

const Letter kLetters[] = {
    {"Instiintare",
     0,
     {"ÎNŞTIINŢARE DE PLATĂ", "Vă aducem la cunoştinţă", "TOTAL DE PLATĂ", "ŞEF SERVICIU,",
      "ÎNTOCMIT,", "CONFIRMARE DE PRIMIRE", "Semnătura destinatarului"}},
    {"SomTit",
     1,
     {"SOMAŢIE", "şi TITLU EXECUTORIU", "Codul de procedură fiscală", "vă somăm",
      "constituie titlu executoriu", "ŞEF SERVICIU,", "CONFIRMARE DE PRIMIRE"}},
};

// Test names and failures name the letter rather than dump its bytes.
void PrintTo(const Letter& letter, std::ostream* out) {
    *out << letter.name;
}

std::vector<std::string> LinesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find('\n', at);
        lines.push_back(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? bytes.size() : end + 1;
    }
    return lines;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

int Occurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class CarriedLetter : public ::testing::TestWithParam<Letter> {
protected:
    const std::string bytes{CarriedTemplate(GetParam().name)};
};

TEST_P(CarriedLetter, IsAnAsciiRtfInCodePage1250WithWindowsLines) {
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(bytes.find("\\ansicpg1250"), std::string::npos);
    EXPECT_NE(bytes.find("\\fcharset238 Times New Roman;"), std::string::npos);
    EXPECT_NE(bytes.find("\\paperw11906\\paperh16838"), std::string::npos) << "A4 portrait";
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(),
                            [](unsigned char c) { return c < 0x80 && c != 0; }));
    ASSERT_EQ(bytes.back(), '\n');
    for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r') << "a bare LF at byte " << at;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'),
              std::count(bytes.begin(), bytes.end(), '\n'))
        << "a CR alone";
    EXPECT_NE(bytes.find("\\'ee"), std::string::npos) << "Romanian letters are hex escapes";
}

TEST_P(CarriedLetter, BracesCloseTheDocumentOnTheLastLineAlone) {
    const std::vector<std::string> lines = LinesOf(bytes);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "}\r");
    int depth = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        depth += bytes[at] == '{' ? 1 : bytes[at] == '}' ? -1 : 0;
        // The document is one group: it closes with the file's last brace and not before.
        ASSERT_TRUE(depth > 0 || at + 3 >= bytes.size()) << "the document closes at byte " << at;
    }
    EXPECT_EQ(depth, 0);
}

TEST_P(CarriedLetter, HoldsEveryPlaceholderInTheBodyOnly) {
    const std::vector<std::string> lines = LinesOf(bytes);
    const auto firstPard = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("\\pard") != std::string::npos;
    });
    ASSERT_NE(firstPard, lines.end());
    std::string header;
    for (auto line = lines.begin(); line != firstPard; ++line)
        header += *line;
    EXPECT_EQ(header.find('['), std::string::npos) << header;

    for (const std::string& placeholder : kPlaceholders)
        EXPECT_NE(bytes.find(placeholder), std::string::npos) << placeholder;
    // Matched without regard to case, "[DATA]" must not show up elsewhere in another spelling.
    EXPECT_EQ(Occurrences(Lower(bytes), "[data]"), GetParam().receiptDates);
    EXPECT_EQ(Occurrences(bytes, "[DATA]"), GetParam().receiptDates);
}

// Writer, not just LibreOffice: a LibreOffice without it opens no letter at all.
bool HasWriter(const fs::path& soffice) {
    std::error_code error;
    const fs::path program = fs::canonical(soffice, error).parent_path();
    return !error && fs::exists(program.parent_path() / "share" / "registry" / "writer.xcd");
}

// Pages of a PDF as LibreOffice writes it: one page object each, outside compressed streams.
int PageCount(const std::string& pdf) {
    const std::regex page("/Type\\s*/Page[^s]");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

TEST_P(CarriedLetter, LibreOfficeShowsTheWordsAndPrintsOnePage) {
    const auto soffice = FindLibreOffice();
    if (!soffice || !HasWriter(*soffice))
        GTEST_SKIP() << "LibreOffice Writer is not installed";
    TempFolder folder;
    const fs::path letter = folder / (GetParam().name + ".rtf");
    WriteFile(letter, bytes);
    // A profile of its own: one first made by a LibreOffice without Writer keeps sending .rtf
    // files to Calc's filters after Writer is installed.
    const fs::path profile = folder / "profile";

    const OfficeConversion text =
        ConvertWithLibreOffice(letter, "txt:Text (encoded):UTF8", folder / "text", profile);
    ASSERT_TRUE(text.ok()) << text.failure;
    const std::string shown = ReadFile(text.output);
    for (const std::string& words : GetParam().words)
        EXPECT_NE(shown.find(words), std::string::npos) << words << "\n" << shown;
    for (const std::string& placeholder : kPlaceholders)
        EXPECT_NE(shown.find(placeholder), std::string::npos) << placeholder;

    const OfficeConversion pdf = ConvertWithLibreOffice(letter, "pdf", folder / "pdf", profile);
    ASSERT_TRUE(pdf.ok()) << pdf.failure;
    EXPECT_EQ(PageCount(ReadFile(pdf.output)), 1);
}

// Long but real values, each put where its placeholder stands, as the filler puts them.
const std::vector<std::pair<std::string, std::string>> kLongValues = {
    {"[JUDET]", "CARAS-SEVERIN"},
    {"[UNITATE]", "PRIMARIA COMUNEI SANTAMARIA-ORLEA - SERVICIUL PUBLIC DE SALUBRIZARE"},
    {"[UDATA]", "15.12.2026"},
    {"[UNR]", "123456"},
    {"[Localit]", "Santamaria-Orlea"},
    {"[Nume]", "POPESCU-VLADESCU MARIA-MAGDALENA ALEXANDRA"},
    {"[Loc]", "Santamaria-Orlea"},
    {"[Strada]", "Mihail Kogalniceanu, bl. A4, sc. 2, et. 3, ap. 17"},
    {"[Nr]", "123A"},
    {"[CNP]", "2750101200011"},
    {"[NrCon]", "12345/2020"},
    {"[DataCon]", "01.02.2020"},
    {"[Debit]", "12.345,67"},
    {"[Pen]", "1.234,56"},
    {"[total]", "13.580,23"},
};

TEST_P(CarriedLetter, LibreOfficePrintsItFilledWithLongValuesOnOnePage) {
    const auto soffice = FindLibreOffice();
    if (!soffice || !HasWriter(*soffice))
        GTEST_SKIP() << "LibreOffice Writer is not installed";
    std::string filled = bytes;
    for (const auto& [placeholder, value] : kLongValues)
        for (std::size_t at = filled.find(placeholder); at != std::string::npos;
             at = filled.find(placeholder, at + value.size()))
            filled.replace(at, placeholder.size(), value);
    TempFolder folder;
    const fs::path letter = folder / (GetParam().name + ".rtf");
    WriteFile(letter, filled);

    const OfficeConversion pdf =
        ConvertWithLibreOffice(letter, "pdf", folder / "pdf", folder / "profile");
    ASSERT_TRUE(pdf.ok()) << pdf.failure;
    EXPECT_EQ(PageCount(ReadFile(pdf.output)), 1);
}

INSTANTIATE_TEST_SUITE_P(Each, CarriedLetter, ::testing::ValuesIn(kLetters),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace brendok
