/*
 * Checks INI settings files at two levels: IniDocument parses, changes and serializes text in
 * memory, and IniFile applies such reads and edits to a file on disk. Many tests write raw bytes,
 * make a change through IniFile and compare the whole file, so that order, line ends and untouched
 * lines are checked along with the value. Numbers in these files are handled as integers scaled by
 * 10000. The last test brings the parts together by counting in a file from two threads that share
 * a lock file.
 */
#include "engine/ini_file.h"
#include "engine/store_error.h"
#include "support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace brendok {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(IniFile, KeysAndSectionsMatchWithoutRegardToCase) {
    TempFolder folder;
    const IniFile ini(folder / "firma.ini");
    WriteFile(ini.path(), "[Firma]\r\ntelefon_fax=0264 123\r\n");
    EXPECT_EQ(ini.read("FIRMA", "Telefon_fax"), "0264 123");
    // Blanks around the section name asked for are ignored as well.
    EXPECT_EQ(ini.read(" firma ", "TELEFON_FAX"), "0264 123");

    ini.write("firma", "TELEFON_FAX", "0264 999");
    // The key keeps the spelling it has in the file; the write replaces its value alone.
    EXPECT_EQ(ReadFile(ini.path()), "[Firma]\r\ntelefon_fax=0264 999\r\n");
}

TEST(IniFile, MissingFileSectionOrKeyReadsEmpty) {
    TempFolder folder;
    const IniFile missing(folder / "none.ini");
    EXPECT_EQ(missing.read("Firma", "Nume"), "");
    EXPECT_FALSE(std::filesystem::exists(missing.path()));

    const IniFile ini(folder / "firma.ini");
    WriteFile(ini.path(), "[Firma]\r\nNume=Salubris\r\n[Gol]\r\n");
    EXPECT_EQ(ini.read("Altceva", "Nume"), "");
    EXPECT_EQ(ini.read("Firma", "Adresa"), "");
    EXPECT_EQ(ini.read("Gol", "Nume"), "");

    // IniFile::read gives empty text both for an empty value and for a missing key. Code that must
    // tell them apart has to ask the document, where a missing key or section is nullopt.
    const IniDocument doc = IniDocument::Parse("[Firma]\r\nNume=\r\n");
    EXPECT_EQ(doc.get("Firma", "Nume"), "");
    EXPECT_EQ(doc.get("Firma", "Adresa"), std::nullopt);
    EXPECT_EQ(doc.get("Alta", "Nume"), std::nullopt);
}

TEST(IniFile, WritingCreatesTheFileSectionAndKeyAsNeeded) {
    TempFolder folder;
    const IniFile ini(folder / "nou.ini");
    ini.write("Firma", "Nume", "Salubris");
    EXPECT_EQ(ReadFile(ini.path()), "[Firma]\r\nNume=Salubris\r\n");

    ini.write("Firma", "Oras", "Cluj");
    ini.write("Banca", "Cont", "RO12");
    // Written after Banca exists, yet it must land at the end of Firma, and an empty value still
    // gets its line.
    ini.write("Firma", "Gol", "");
    EXPECT_EQ(ReadFile(ini.path()), "[Firma]\r\nNume=Salubris\r\nOras=Cluj\r\nGol=\r\n"
                                    "[Banca]\r\nCont=RO12\r\n");
    EXPECT_EQ(ini.read("Firma", "Gol"), "");
}

TEST(IniFile, LinesAroundTheChangeAreKeptByteForByte) {
    TempFolder folder;
    const IniFile ini(folder / "firma.ini");
    // Lines before any section, junk, comments, blank lines, "\n" and "\r\n" ends, blanks
    // around names and a last line without an end.
    const std::string original = "fara sectiune=1\n"
                                 "; comentariu\r\n"
                                 "[ Firma ]  \r\n"
                                 "  Nume = Salubris SA \r\n"
                                 "linie fara egal\n"
                                 "\r\n"
                                 "Oras=Cluj\n"
                                 "; dupa chei\r\n"
                                 "\r\n"
                                 "[Banca]\r\n"
                                 "Cont=RO12";
    WriteFile(ini.path(), original);
    // Blanks are trimmed around names but kept in values, so the one on each side of Salubris SA
    // comes back.
    EXPECT_EQ(ini.read("Firma", "Nume"), " Salubris SA ");
    // A line ahead of the first section belongs to no section, so Firma does not have it.
    EXPECT_EQ(ini.read("Firma", "fara sectiune"), "");
    EXPECT_EQ(ini.read("Banca", "Cont"), "RO12");

    ini.write("firma", "oras", "Turda");
    ini.write("Firma", "Judet", "CJ");
    ini.write("Banca", "Swift", "X");
    ini.write("Nou", "A", "1");
    // Oras keeps its own line end. Judet goes right after the last key of Firma, ahead of the
    // comment and blank line that close the section. Added lines end in "\n" as the file's first
    // line does, though seven of the lines end in "\r\n", and the unfinished last line gets an end
    // before Swift follows it.
    EXPECT_EQ(ReadFile(ini.path()), "fara sectiune=1\n"
                                    "; comentariu\r\n"
                                    "[ Firma ]  \r\n"
                                    "  Nume = Salubris SA \r\n"
                                    "linie fara egal\n"
                                    "\r\n"
                                    "Oras=Turda\n"
                                    "Judet=CJ\n"
                                    "; dupa chei\r\n"
                                    "\r\n"
                                    "[Banca]\r\n"
                                    "Cont=RO12\n"
                                    "Swift=X\n"
                                    "[Nou]\n"
                                    "A=1\n");
}

TEST(IniFile, ValuesKeepBlanksAndEqualSigns) {
    TempFolder folder;
    const IniFile ini(folder / "date.ini");
    // A line splits at its first "=", so the value "=" is stored as Parola== and still reads back
    // whole.
    const char* values[] = {"  parola==x= ", "=", " ", "a\tb\t"};
    for (const char* value : values) {
        SCOPED_TRACE(value);
        ini.write("Acces", "Parola", value);
        EXPECT_EQ(ini.read("Acces", "Parola"), value);
    }
    WriteFile(ini.path(), "[Acces]\r\nParola=  ab=c= \r\n");
    EXPECT_EQ(ini.read("Acces", "Parola"), "  ab=c= ");
}

TEST(IniFile, FirstOfDuplicateSectionsAndKeysWins) {
    TempFolder folder;
    const IniFile ini(folder / "dublu.ini");
    WriteFile(ini.path(), "[A]\r\nK=1\r\nk=2\r\n[B]\r\nX=b\r\n[a]\r\nK=3\r\nY=y\r\n");
    EXPECT_EQ(ini.read("A", "K"), "1");
    // Sections of the same name are not merged: Y stands in the second [a], which the lookup does
    // not reach.
    EXPECT_EQ(ini.read("A", "Y"), "");

    ini.write("A", "K", "9");
    // For the same reason this adds a Y to the first section instead of changing the Y=y further
    // down.
    ini.write("A", "Y", "z");
    EXPECT_EQ(ReadFile(ini.path()),
              "[A]\r\nK=9\r\nk=2\r\nY=z\r\n[B]\r\nX=b\r\n[a]\r\nK=3\r\nY=y\r\n");
}

TEST(IniFile, RemovingAKeyDropsEveryCopyInItsSectionOnly) {
    TempFolder folder;
    const IniFile ini(folder / "sterge.ini");
    const std::string text = "[A]\r\n; note\r\nK=1\r\nX=x\r\nk=2\r\n[B]\r\nK=b\r\n";
    WriteFile(ini.path(), text);
    // Both K=1 and k=2 have to go. If just the first went, the copy it hid would become the value
    // of K.
    ini.remove("a", "K");
    EXPECT_EQ(ReadFile(ini.path()), "[A]\r\n; note\r\nX=x\r\n[B]\r\nK=b\r\n");
    EXPECT_EQ(ini.read("A", "K"), "");

    // Removing a key or section that is not there leaves the text as it was.
    ini.remove("A", "Missing");
    ini.remove("Missing", "X");
    EXPECT_EQ(ReadFile(ini.path()), "[A]\r\n; note\r\nX=x\r\n[B]\r\nK=b\r\n");
}

TEST(IniFile, FileWithoutAnySectionGainsOne) {
    TempFolder folder;
    const IniFile ini(folder / "simplu.ini");
    WriteFile(ini.path(), "Nume=x\nAltul=y");
    EXPECT_EQ(ini.read("", "Nume"), "");
    ini.write("Firma", "Nume", "z");
    // The last line gets the end it lacked before the section is added, or [Firma] would run on
    // from Altul=y.
    EXPECT_EQ(ReadFile(ini.path()), "Nume=x\nAltul=y\n[Firma]\nNume=z\n");
    EXPECT_EQ(ini.read("Firma", "Nume"), "z");
}

TEST(IniFile, TextIsCodePage1250OnDiskAndUtf8InTheProgram) {
    TempFolder folder;
    const IniFile ini(folder / "cp.ini");
    ini.write("Localitate", "Nume",
              "\xC5\xA2"
              "ar\xC4\x83"); // "Ţară"
    // Each accented letter takes two bytes in UTF-8 and one on disk: C5 A2 becomes DE, and C4 83
    // becomes E3.
    EXPECT_EQ(ReadFile(ini.path()), "[Localitate]\r\nNume=\xDE"
                                    "ar\xE3\r\n");
    EXPECT_EQ(ini.read("Localitate", "Nume"), "\xC5\xA2"
                                              "ar\xC4\x83");

    // Bytes the code page leaves without a character survive a rewrite of other lines.
    WriteFile(ini.path(), "[Acces]\r\nCod=\x81\x83\x88\x90\x98\x80\r\n");
    ini.write("Acces", "Alt", "1");
    EXPECT_EQ(ReadFile(ini.path()), "[Acces]\r\nCod=\x81\x83\x88\x90\x98\x80\r\nAlt=1\r\n");
}

TEST(IniFile, RewriteLeavesOnlyTheFileAndSkipsUnchangedContent) {
    TempFolder folder;
    const IniFile ini(folder / "setari.ini");
    ini.write("S", "K", "1");
    ini.write("S", "K", "2");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    // Nothing a rewrite works with may stay behind in the folder.
    EXPECT_EQ(names, std::vector<std::string>{"setari.ini"});

    // A rewrite replaces the file, so an unchanged inode shows that nothing was written.
    const auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(ini.path().c_str(), &st), 0);
        return st.st_ino;
    };
    const auto before = inode();
    // The names match in any letter case and the value is the same, so the text does not change
    // and the file is not replaced.
    ini.write("s", "k", "2");
    ini.edit([](IniDocument& doc) { EXPECT_EQ(doc.get("S", "K"), "2"); });
    EXPECT_EQ(inode(), before);

    const IniFile never(folder / "niciodata.ini");
    // An edit that changes nothing does not create a missing file either.
    never.edit([](IniDocument&) {});
    EXPECT_FALSE(std::filesystem::exists(never.path()));
}

TEST(IniFile, RefusesTextThatWouldNotReadBack) {
    IniDocument doc;
    // Written as it is, this value would read back as K=a and a second key b. An "=" in a key
    // would move the split, and a line break in a section name could open another section.
    EXPECT_THROW(doc.set("S", "K", "a\r\nb=c"), std::invalid_argument);
    EXPECT_THROW(doc.set("S", "K=1", "x"), std::invalid_argument);
    EXPECT_THROW(doc.set("S\n[T]", "K", "x"), std::invalid_argument);
    // A refused set leaves no trace, not even an empty section.
    EXPECT_EQ(doc.serialize(), "");
}

TEST(SettingsNumber, ParsesDecimalTextRoundedToFourPlaces) {
    // Results are scaled by 10000, so 1.0049 is 10049. A half in the fifth place rounds away from
    // zero: 1.00005 gives 10001 and -1.00005 gives -10001, while 1.00004999 gives 10000. Blank or
    // malformed text gives 0, and so does a number past the 64-bit range; it is not clamped.
    const struct {
        const char* text;
        std::int64_t scaled;
    } cases[] = {
        {"1.0049", 10049},
        {"49", 490000},
        {"1.00005", 10001},
        {"1.00004999", 10000},
        {"-0.5", -5000},
        {"-1.00005", -10001},
        {"  +2.5 ", 25000},
        {".5", 5000},
        {"7.", 70000},
        {"0049", 490000},
        {"922337203685477.5807", 9223372036854775807},
        {"-922337203685477.5807", -9223372036854775807},
        {"922337203685477.5808", 0},
        {"99999999999999999999", 0},
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"12,5", 0},
        {"1e3", 0},
        {"1.2.3", 0},
        {"-", 0},
        {".", 0},
        {"- 5", 0},
        {"5x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ParseSettingsNumber(c.text), c.scaled);
    }
}

TEST(SettingsNumber, FormatsTheShortestTextThatReadsBack) {
    // Trailing zeros are dropped, and the point with them when no decimals are left: 123400 is
    // 12.34 and 490000 is 49. The sign has to survive a whole part of zero, as in -0.0005.
    const struct {
        std::int64_t scaled;
        const char* text;
    } cases[] = {
        {490000, "49"},
        {10049, "1.0049"},
        {10000, "1"},
        {5, "0.0005"},
        {-5000, "-0.5"},
        {0, "0"},
        {-5, "-0.0005"},
        {123400, "12.34"},
        {INT64_MAX, "922337203685477.5807"},
        {INT64_MIN, "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatSettingsNumber(c.scaled), c.text);
        // INT64_MIN is formatted but left out of the round trip; the lowest value the parsing test
        // covers is one above it.
        if (c.scaled != INT64_MIN) {
            EXPECT_EQ(ParseSettingsNumber(c.text), c.scaled);
        }
    }
}

TEST(IniFile, EditsUnderTheLockNeverLoseAnIncrement) {
    TempFolder folder;
    // The second path is the lock file. The threads' own objects must name the same one, or they
    // would not keep each other out.
    const IniFile ini(folder / "contoare.ini", folder / "contoare.lock");
    constexpr int kThreads = 2;
    constexpr int kIncrements = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread has its own object, as separate workstations would.
            const IniFile own(ini.path(), folder / "contoare.lock");
            for (int i = 0; i < kIncrements; ++i) {
                own.edit([](IniDocument& doc) {
                    // The read and the write share one edit, and so one hold of the lock. Split
                    // into a read and a later write, two threads could start from the same number
                    // and lose a count. The first edit finds no key and starts from empty text,
                    // which parses as 0.
                    const auto now =
                        ParseSettingsNumber(doc.get("Contor", "Chitanta").value_or(""));
                    // In scaled form 10000 is one, so 2 threads of 500 steps end at 10000000,
                    // written as 1000.
                    doc.set("Contor", "Chitanta", FormatSettingsNumber(now + 10000));
                });
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(ini.read("Contor", "Chitanta"), "1000");
}

} // namespace
} // namespace brendok
