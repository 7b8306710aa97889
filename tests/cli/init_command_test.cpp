#include "store/database.h"
#include "store/dbf_table.h"
#include "store/schema.h"
#include "support/old_folder.h"
#include "support/run_cli.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::RunCli;

TEST(InitCommand, BringsAnOldFolderUpToDateAndSaysWhatItDid) {
    test::TempFolder root;
    const auto data = root / "Data";
    std::filesystem::create_directories(data);
    test::WriteOldFolder(data);
    // The machine settings of the run go to a folder of the test's own.
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    const test::CliResult first = RunCli({"init", data.string(), "--today", "2024-03-16"});
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out, "created table Log\n"
                         "created table AbOm\n"
                         "created table Debite\n"
                         "created table Chitante\n"
                         "created table DetChit\n"
                         "created table DebiteArh\n"
                         "created table Urmarire\n"
                         "history: 0 old rows deleted\n"
                         "schema: added PRETFIX to DefCont\n"
                         "schema: added NRCON and DATACON to Abonat\n"
                         "schema: added TIPPF to Abonat\n"
                         "schema: added OBS2 to Abonat\n"
                         "schema: version 49\n"
                         "pack: packed DefCont\n"
                         "pack: packed Abonat\n"
                         "pack: packed AbOm\n"
                         "pack: packed Debite\n"
                         "pack: packed Chitante\n"
                         "pack: packed DetChit\n"
                         "pack: packed DebiteArh\n"
                         "pack: packed Log\n"
                         "pack: packed Urmarire\n"
                         "counter IDCON = 3\n"
                         "counter IDAB = 301\n"
                         "counter IDSERV = 1\n"
                         "counter IDDEB = 1\n"
                         "counter IDCHIT = 1\n"
                         "counter IDDCHIT = 1\n");
    for (const std::string& table : TableList()) {
        SCOPED_TRACE(table);
        auto file = FindFileNoCase(data, table + ".dbf");
        ASSERT_TRUE(file);
        EXPECT_EQ(DbfTable(*file).fields().size(), SchemaOf(table).columns.size());
    }
    EXPECT_EQ(DbfTable(data / "ABONAT.DBF").size(), 300u);

    const test::CliResult second = RunCli({"init", data.string(), "--today", "2024-03-17"});
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_EQ(second.out.find("created"), std::string::npos);
    EXPECT_NE(second.out.find("pack: already done in week 6481"), std::string::npos) << second.out;
    EXPECT_EQ(RunCli({"init"}).status, 2);
    EXPECT_EQ(RunCli({"init", data.string(), "--today", "2024-02-30"}).status, 1);
}

} // namespace
} // namespace brendok
