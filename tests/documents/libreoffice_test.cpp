// LibreOffice run for real: formulas come out recomputed, with or without a stale cached value,
// PDFs are PDFs with current totals, old .xls templates become .xlsx our engine opens, a file
// that is no workbook fails. Stand-in programs show every other way a run can end reaching the
// user as a sentence, with no output left behind.
#include "documents/libreoffice.h"
#include "documents/xlsx_package.h"
#include "support/child_process.h"
#include "support/office_sheets.h"
#include "support/temp_folder.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace brendok {
namespace {

using namespace std::chrono_literals;
using test::Cell;
using test::CellText;
using test::ReadFile;
using test::SheetNamed;
using test::TempFolder;
using test::WriteFile;

// The xml default says just application/xml, so the workbook, styles and both sheets need an
// Override of their own. Part names here start with a slash, but must otherwise match the names
// WriteTestWorkbook passes to setPart.
const char kTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)"
    R"(<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>)"
    R"(</Types>)";

// The package is entered here: this relationship is what leads a reader to xl/workbook.xml.
const char kRootRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";

// rId1 and rId2 are the ids the sheet elements in kWorkbook refer to, so the two constants have to
// change together. Targets are relative to the xl folder.
const char kWorkbookRels[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";

// Style 1 shows two decimals (format 2, "0.00"), style 2 a date (format 14).
const char kStyles[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
    R"(<fonts count="1"><font><sz val="11"/><name val="Arial"/></font></fonts>)"
    R"(<fills count="1"><fill><patternFill patternType="none"/></fill></fills>)"
    R"(<borders count="1"><border/></borders>)"
    R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
    R"(<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
    R"(<xf numFmtId="2" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"
    R"(</cellXfs></styleSheet>)";

// The first sheet's name is used in the second sheet's formula. The second name holds a blank and
// a letter outside ASCII, so the tests also show that such a name survives conversion.
const char kWorkbook[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
    R"(<sheets><sheet name="Foaie1" sheetId="1" r:id="rId1"/>)"
    R"(<sheet name="Taxe ș" sheetId="2" r:id="rId2"/></sheets>)"
    R"(<calcPr fullCalcOnLoad="1"/></workbook>)";

// The rows go in as they are, so the caller supplies well-formed XML with its text already
// escaped.
std::string Worksheet(const std::string& rows) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           "<sheetData>" +
           rows + "</sheetData></worksheet>";
}

// A1 =1+2 carries a stale 0, B1 =2*3 no value at all; the second sheet's B2 uses A1, also
// with a stale 0. Text with a comma and quotes, a number under "0.00" and a date.
void WriteTestWorkbook(const std::filesystem::path& path) {
    // The formula on the second sheet gives 3*1111 = 3333 when A1 has been recomputed first, and 0
    // if the stale value was used; the tests look for that number. C1 holds its text inline, which
    // spares the package a shared strings part. The serial number 45292 is 1 January 2024.
    XlsxPackage package;
    package.setPart("[Content_Types].xml", kTypes);
    package.setPart("_rels/.rels", kRootRels);
    package.setPart("xl/workbook.xml", kWorkbook);
    package.setPart("xl/_rels/workbook.xml.rels", kWorkbookRels);
    package.setPart("xl/styles.xml", kStyles);
    package.setPart("xl/worksheets/sheet1.xml",
                    Worksheet(R"(<row r="1"><c r="A1"><f>1+2</f><v>0</v></c>)"
                              R"(<c r="B1"><f>2*3</f></c>)"
                              R"(<c r="C1" t="inlineStr"><is><t>Taxa, "anuala"</t></is></c>)"
                              R"(<c r="D1" s="1"><v>37.5</v></c>)"
                              R"(<c r="E1" s="2"><v>45292</v></c></row>)"));
    package.setPart("xl/worksheets/sheet2.xml",
                    Worksheet(R"(<row r="2"><c r="B2"><f>Foaie1!A1*1111</f><v>0</v></c></row>)"));
    package.SaveAs(path);
}

// Sets BRENDOK_SOFFICE for as long as it lives, then puts back what was there.
class SofficeChoice {
public:
    // The environment belongs to the whole process, so the object has to stay in scope until the
    // conversion under test has ended. The old value is copied into a string before setenv,
    // because the pointer from getenv may not outlast the change.
    explicit SofficeChoice(const std::string& value) {
        if (const char* old = std::getenv("BRENDOK_SOFFICE"))
            m_old = old;
        ::setenv("BRENDOK_SOFFICE", value.c_str(), 1);
    }
    // A variable that was unset is removed again, not left behind as an empty string.
    ~SofficeChoice() {
        if (m_old)
            ::setenv("BRENDOK_SOFFICE", m_old->c_str(), 1);
        else
            ::unsetenv("BRENDOK_SOFFICE");
    }
    // A copy would put the old value back a second time, possibly while another choice is in
    // force.
    SofficeChoice(const SofficeChoice&) = delete;
    SofficeChoice& operator=(const SofficeChoice&) = delete;

private:
    // Empty when the variable was not set, which differs from set to "".
    std::optional<std::string> m_old;
};

// Returns the path it was given so that a call can be passed straight on. The owner's execute
// permission is needed for the file to be started as a program. Paths placed in the body must be
// quoted by the caller.
std::filesystem::path WriteScript(const std::filesystem::path& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

TEST(LibreOffice, RecomputesEveryFormulaOnLoadInAFreshProfile) {
    TempFolder folder;
    WriteTestWorkbook(folder / "taxe.xlsx");
    // The profile folder does not exist yet; naming it here lets the test read its settings
    // afterwards.
    const auto sheets =
        test::ReadSheetsWithLibreOffice(folder / "taxe.xlsx", CellText::Raw, folder / "profil");

    ASSERT_EQ(sheets.size(), 2u);
    const auto& first = sheets[0];
    EXPECT_EQ(first.name, "Foaie1");
    EXPECT_EQ(Cell(first, "A1"), "3"); // the stale 0 replaced
    EXPECT_EQ(Cell(first, "B1"), "6"); // no cached value at all
    EXPECT_EQ(Cell(first, "C1"), "Taxa, \"anuala\"");
    EXPECT_EQ(Cell(first, "D1"), "37.5");
    EXPECT_EQ(Cell(first, "E1"), "01/01/2024");
    const auto& second = SheetNamed(sheets, "Taxe ș");
    EXPECT_EQ(Cell(second, "B2"), "3333");
    // Neither A1 nor Z99 was written on this sheet; a cell without content reads as an empty
    // string.
    EXPECT_EQ(Cell(second, "A1"), "");
    EXPECT_EQ(Cell(second, "Z99"), "");

    // LibreOffice rewrites the profile's settings when it exits; ours must stay for next time.
    const std::string settings = ReadFile(folder / "profil" / "user" / "registrymodifications.xcu");
    EXPECT_NE(settings.find(R"(<prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value>)"),
              std::string::npos);
}

TEST(LibreOffice, ReadsCellsAsTheirFormatsShowThem) {
    TempFolder folder;
    WriteTestWorkbook(folder / "taxe.xlsx");
    const auto sheets = test::ReadSheetsWithLibreOffice(folder / "taxe.xlsx", CellText::AsShown);

    // at(0) throws if no sheet was read, which fails the test instead of reading past the end. The
    // same workbook read raw gives 37.5 and 01/01/2024, so D1 and E1 tell the two modes apart.
    EXPECT_EQ(Cell(sheets.at(0), "A1"), "3");
    EXPECT_EQ(Cell(sheets.at(0), "D1"), "37.50");
    EXPECT_EQ(Cell(sheets.at(0), "E1"), "1/1/2024");
}

TEST(LibreOffice, ExportsAPdfBesideTheWorkbookShowingCurrentTotals) {
    TempFolder folder;
    const auto workbook = folder / "Chitanta 7.xlsx";
    WriteTestWorkbook(workbook);
    // An older export is already in the way. Its text does not start with %PDF-, so the check
    // further down passes only if the file was replaced.
    WriteFile(folder / "Chitanta 7.pdf", "an old export");

    const OfficeConversion pdf = ExportPdf(workbook, test::TestOfficeProfile());

    ASSERT_TRUE(pdf.ok()) << pdf.failure;
    EXPECT_EQ(pdf.output, folder / "Chitanta 7.pdf");
    EXPECT_EQ(ReadFile(pdf.output).substr(0, 5), "%PDF-");
    // The dash makes pdftotext write to standard output, which ends up in text.out. The 3333
    // stands on the second sheet, so finding it shows that both sheets were exported and that the
    // total was recomputed.
    const auto text = test::ChildProcess({"/usr/bin/pdftotext", pdf.output.string(), "-"}).wait();
    ASSERT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("3333"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("37.50"), std::string::npos) << text.out;
}

TEST(LibreOffice, TurnsAnOldXlsTemplateIntoAnXlsxOurEngineOpens) {
    TempFolder folder;
    WriteTestWorkbook(folder / "sablon.xlsx");
    // The old-format file is made by LibreOffice itself, so no binary sample has to be kept. The
    // part after the colon names the export filter. The test does not create the folder "vechi",
    // nor "nou" below, so the conversion has to cope with an output folder that is not there yet.
    const OfficeConversion xls = ConvertWithLibreOffice(
        folder / "sablon.xlsx", "xls:MS Excel 97", folder / "vechi", test::TestOfficeProfile());
    ASSERT_TRUE(xls.ok()) << xls.failure;
    ASSERT_EQ(xls.output, folder / "vechi" / "sablon.xls");

    const OfficeConversion xlsx =
        ConvertToXlsx(xls.output, folder / "nou", test::TestOfficeProfile());

    ASSERT_TRUE(xlsx.ok()) << xlsx.failure;
    ASSERT_EQ(xlsx.output, folder / "nou" / "sablon.xlsx");
    const XlsxPackage package = XlsxPackage::Open(xlsx.output);
    const auto sheet = LoadXml(package.part("xl/worksheets/sheet1.xml"), "sheet1");
    // local-name() finds the cell whether or not the writer put a namespace prefix on it. The node
    // points into the sheet document, which must therefore outlive it. If A1 is absent the node is
    // null and child_value gives an empty string, so the comparisons fail without a crash.
    const auto a1 = sheet.select_node("//*[local-name()='c'][@r='A1']").node();
    EXPECT_EQ(std::string(a1.child_value("f")), "1+2"); // the formula kept, not just its value
    EXPECT_EQ(std::string(a1.child_value("v")), "3");
    const auto names = test::ReadSheetsWithLibreOffice(xlsx.output);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1].name, "Taxe ș");
    EXPECT_EQ(Cell(names[1], "B2"), "3333");
}

TEST(LibreOffice, AFileThatIsNoWorkbookFailsAndLeavesNothing) {
    TempFolder folder;
    // Lines with commas could pass for CSV, so this content would be easy to open by mistake if
    // the type were guessed from it.
    WriteFile(folder / "factura.xlsx", "this is no workbook\n1,2,3\n");

    const OfficeConversion pdf = ExportPdf(folder / "factura.xlsx", test::TestOfficeProfile());

    EXPECT_EQ(pdf.failure, "LibreOffice nu a putut deschide fisierul.");
    EXPECT_FALSE(std::filesystem::exists(folder / "factura.pdf"));
}

// The script field picks one of four set-ups: no value leaves the program path empty, "" makes an
// empty program file, "missing" names a path that does not exist, and other text becomes the body
// of a shell script.
struct EndCase {
    // Also the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* what;
    std::optional<std::string> script; // the stand-in LibreOffice; none: BRENDOK_SOFFICE empty
    std::string failure;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EndCase. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const EndCase& end, std::ostream* out) {
    *out << end.what;
}

class LibreOfficeEnd : public testing::TestWithParam<EndCase> {};

TEST_P(LibreOfficeEnd, ReachesTheUserAsASentenceAndRemovesTheOldOutput) {
    const EndCase& end = GetParam();
    TempFolder folder;
    WriteFile(folder / "lista.xlsx", "not read by the stand-ins");
    WriteFile(folder / "lista.pdf", "an export from before");
    std::string program;
    // An optional without a value equals no string, so that case falls through every branch and
    // program stays empty.
    if (end.script == "")
        WriteFile(program = (folder / "soffice").string(), "");
    else if (end.script == "missing")
        program = (folder / "absent" / "soffice").string();
    else if (end.script)
        program = WriteScript(folder / "soffice", *end.script).string();
    // Declared after program has its final value, because the constructor copies it into the
    // environment at once.
    SofficeChoice choice(program);

    const OfficeConversion pdf =
        ConvertWithLibreOffice(folder / "lista.xlsx", "pdf", folder.path(), folder / "profil", 1s);

    EXPECT_EQ(pdf.failure, end.failure);
    // The output path is filled in on failure too, and the file from before must be gone even when
    // no program could be started; otherwise an old export could be taken for the new one.
    EXPECT_EQ(pdf.output, folder / "lista.pdf");
    EXPECT_FALSE(std::filesystem::exists(pdf.output));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LibreOfficeEnd,
    testing::Values(
        EndCase{"VariableEmpty", std::nullopt, "LibreOffice nu este instalat pe acest calculator."},
        EndCase{"FileEmpty", "", "LibreOffice nu este instalat pe acest calculator."},
        EndCase{"FileMissing", "missing", "LibreOffice nu este instalat pe acest calculator."},
        EndCase{"ExitsWithError", "exit 3", "LibreOffice s-a oprit cu o eroare."},
        EndCase{"DiesOfASignal", "kill -9 $$", "LibreOffice s-a oprit cu o eroare."},
        EndCase{"CannotLoad", "echo 'Error: source file could not be loaded'",
                "LibreOffice nu a putut deschide fisierul."},
        EndCase{"WritesNothing", "exit 0", "LibreOffice nu a scris fisierul rezultat."},
        EndCase{"TakesTooLong", "sleep 30",
                "LibreOffice nu a terminat conversia in timpul permis."}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.what); });

// The stat file starts with the process id, the name and the state. Reading by blanks works for
// names without any, such as the sleep used here. State Z is a process that has ended but not been
// collected, which counts as stopped; if the file is gone, the read fails and the answer is false.
bool Running(const std::string& pid) {
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string skipPid, name, state;
    return stat >> skipPid >> name >> state && state != "Z";
}

TEST(LibreOfficeRun, AtTheTimeLimitStopsEveryProcessLibreOfficeStarted) {
    TempFolder folder;
    WriteFile(folder / "lista.xlsx", "x");
    const auto pidFile = folder / "child.pid";
    // The script starts a child in the background, records its process id from $! and then waits,
    // so both are alive when the limit is reached. Stopping just the launcher would leave the
    // sleep running.
    SofficeChoice choice(
        WriteScript(folder / "soffice", "sleep 30 &\necho $! > '" + pidFile.string() + "'\nwait")
            .string());

    const OfficeConversion pdf =
        ConvertWithLibreOffice(folder / "lista.xlsx", "pdf", folder.path(), folder / "profil", 1s);

    EXPECT_EQ(pdf.failure, "LibreOffice nu a terminat conversia in timpul permis.");
    std::string pid = ReadFile(pidFile);
    // echo ends the id with a newline, which would spoil the /proc path. For a file holding
    // nothing else, npos + 1 wraps to 0 and the whole string is erased.
    pid.erase(pid.find_last_not_of('\n') + 1);
    // Allows up to 100*50 ms = 5 seconds for the child to disappear. That has to stay well below
    // its 30 seconds of sleep, or a child that was missed could end by itself and let the test
    // pass.
    for (int i = 0; i < 100 && Running(pid); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(Running(pid)) << "the launcher's child " << pid << " still runs";
}

// The stand-in records its arguments one per line and writes the output LibreOffice would.
TEST(LibreOfficeRun, PassesEachPathAsOneArgumentAndTheProfileAsAUrl) {
    TempFolder folder;
    // The blanks in both names would show up as extra lines if a path were split, and ş checks
    // letters outside ASCII.
    const auto input = folder / "Factura ş 1.xlsx";
    WriteFile(input, "x");
    const auto profile = folder / "profil lucru";
    const auto args = folder / "args.txt";
    // printf repeats its format for each argument, and the quoted "$@" keeps every argument whole.
    // The second command creates an empty PDF, without which the run would be reported as having
    // written nothing.
    SofficeChoice choice(
        WriteScript(folder / "soffice", "printf '%s\\n' \"$@\" > '" + args.string() + "'\n: > '" +
                                            (folder / "Factura ş 1.pdf").string() + "'")
            .string());

    const OfficeConversion pdf = ExportPdf(input, profile);

    ASSERT_TRUE(pdf.ok()) << pdf.failure;
    EXPECT_EQ(pdf.output, folder / "Factura ş 1.pdf");
    // The order of the arguments is compared as well. Only the profile is written as a URL, so its
    // blank becomes %20 while the other paths stay plain. The temporary folder's path goes into
    // the URL unencoded, so it must not contain characters that need encoding.
    EXPECT_EQ(ReadFile(args), "--headless\n--norestore\n--nologo\n--nolockcheck\n--nodefault\n"
                              "-env:UserInstallation=file://" +
                                  folder.path().string() +
                                  "/profil%20lucru\n"
                                  "--convert-to\npdf:calc_pdf_Export\n--outdir\n" +
                                  folder.path().string() + "\n--infilter=Calc MS Excel 2007 XML\n" +
                                  input.string() + "\n");
}

// Two conversions in one profile at once would meet in one LibreOffice: the stand-in fails
// when it finds another run of itself going.
TEST(LibreOfficeRun, ConversionsSharingAProfileTakeTurns) {
    TempFolder folder;
    const auto running = (folder / "running").string();
    SofficeChoice choice(
        WriteScript(folder / "soffice", "if [ -e '" + running + "' ]; then exit 9; fi\n: > '" +
                                            running + "'\nsleep 1\nrm '" + running +
                                            "'\nfor a; do last=$a; done\n: > \"${last%.xlsx}.pdf\"")
            .string());
    WriteFile(folder / "a.xlsx", "x");
    WriteFile(folder / "b.xlsx", "x");

    OfficeConversion a;
    // The other thread writes a, so a may be read only after join. Either conversion may go first;
    // the second has to wait for the profile and then succeed, not report it as busy.
    std::thread other([&] { a = ExportPdf(folder / "a.xlsx", folder / "profil"); });
    const OfficeConversion b = ExportPdf(folder / "b.xlsx", folder / "profil");
    other.join();

    EXPECT_TRUE(a.ok()) << a.failure;
    EXPECT_TRUE(b.ok()) << b.failure;
}

} // namespace
} // namespace brendok
