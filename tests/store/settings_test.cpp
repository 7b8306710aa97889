/*
 * Checks where each kind of setting is stored, how numbers are turned into text, and how a
 * settings file made on Windows is found and decoded. Data settings live in the data folder, local
 * ones in the program folder and machine ones in the machine folder. Some checks look at the raw
 * file and others read the value back.
 */
#include "store/settings.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::TestWorkspace;
using test::WriteFile;

TEST(Settings, EachKindGoesToItsOwnFile) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    WriteDataSetting(ws, "CONST", "UNITATE", "PRIMARIA COMUNEI");
    WriteLocalSetting(ws, "CONST", "SERVER", "");
    WriteMachineSetting(ws, "mail", "ion@exemplu.ro");
    EXPECT_NE(ReadFile(t.dataFolder() / "Brendok.set").find("UNITATE=PRIMARIA COMUNEI"),
              std::string::npos);
    EXPECT_NE(ReadFile(t.paths().programFolder / "Local.set").find("SERVER=\r\n"),
              std::string::npos)
        << "an empty value leaves the key in the file";
    EXPECT_NE(ReadFile(t.paths().machineFolder / "GMT.dII").find("[88]"), std::string::npos);
    EXPECT_EQ(ReadMachineSetting(ws, "Mail"), "ion@exemplu.ro");
    EXPECT_EQ(ReadLocalSetting(ws, "const", "server"), "");
    // A key that was never written reads as empty text, just like SERVER above, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "LOCALIT"), "");
}

TEST(Settings, NumbersAreValueTimesTenThousand) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    EXPECT_EQ(ReadDataNumber(ws, "CONST", "LASTPACK"), 0) << "missing file";
    WriteDataNumber(ws, "INDEX", "VERSIUNE", 490000);
    WriteDataNumber(ws, "88", "VER", 10049);
    // 490000 stands for 49 and is written without a decimal point; 10049 stands for 1.0049.
    EXPECT_EQ(ReadDataSetting(ws, "INDEX", "VERSIUNE"), "49");
    EXPECT_EQ(ReadDataSetting(ws, "88", "VER"), "1.0049");
    EXPECT_EQ(ReadDataNumber(ws, "88", "VER"), 10049);
    WriteDataSetting(ws, "CONST", "JUDET", "nu e numar");
    // Text that is no number reads as 0, the same as a missing key.
    EXPECT_EQ(ReadDataNumber(ws, "CONST", "JUDET"), 0);
}

TEST(Settings, AFileWrittenOnWindowsInCapitalsIsFound) {
    TestWorkspace t;
    // The literal is split because the A of ANT is a hex digit and would be taken into the escape.
    // Byte BA is ş in the Windows code page for Central Europe, and it comes back as the UTF-8
    // pair C5 9F.
    WriteFile(t.dataFolder() / "BRENDOK.SET", "[CONST]\r\nUNITATE=SERVICIUL \xBA"
                                              "ANT\r\n");
    EXPECT_EQ(ReadDataSetting(t.ws(), "Const", "Unitate"), "SERVICIUL \xC5\x9F"
                                                           "ANT");
    WriteDataSetting(t.ws(), "CONST", "LOCALIT", "X");
    // The write has to go into the capitalised file, or the settings would be split over two.
    EXPECT_FALSE(std::filesystem::exists(t.dataFolder() / "Brendok.set"));
}

} // namespace
} // namespace brendok
