// The kind of a fault is set where the fault is first known and reaches whoever catches the
// error, also across the SQL engine, which hands a table's errors on as text only.
#include "engine/database.h"
#include "engine/file_handle.h"
#include "engine/store_error.h"
#include "support/change_hook.h"
#include "support/temp_folder.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace brendok {
namespace {

using test::ChangeHook;
using test::TempFolder;

TEST(StoreErrorKind, AWriteToAFullDiskSaysSo) {
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    const FileHandle full("/dev/full", O_WRONLY);
    try {
        full.writeAt("x", 1, 0);
        FAIL() << "the write went through";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreErrorKind::DiskFull) << e.what();
        EXPECT_NE(std::string(e.what()).find("/dev/full: write failed"), std::string::npos)
            << e.what();
    }
}

// The commit writes the files from inside SQLite: a fault there comes back as text, and must
// come back with its kind; the next, unrelated error must not inherit it.
TEST(StoreErrorKind, AFaultWhileCommittingKeepsItsKindAndDoesNotStick) {
    TempFolder dir;
    Database db(dir.path());
    db.createTable("T", {{"ID", 'N', 5, 0}});
    {
        ChangeHook failWrites([](FileChange change, const std::filesystem::path& file) {
            if (change == FileChange::Write)
                throw StoreError(file.string() + ": write failed: No space left on device",
                                 StoreErrorKind::DiskFull);
        });
        Transaction tx(db);
        db.exec("INSERT INTO T VALUES (1)");
        try {
            tx.commit();
            FAIL() << "the commit went through";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.kind(), StoreErrorKind::DiskFull) << e.what();
            EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos)
                << e.what();
        }
    }
    try {
        db.exec("SELECT nonsense FROM T");
        FAIL() << "a wrong statement ran";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreErrorKind::Other) << e.what();
    }
}

// What the standard library's file functions throw carries the operating system's code.
TEST(StoreErrorKind, OtherErrorsAreToldByTheirCode) {
    const std::pair<std::errc, StoreErrorKind> cases[] = {
        {std::errc::no_space_on_device, StoreErrorKind::DiskFull},
        {std::errc::permission_denied, StoreErrorKind::NoAccess},
        {std::errc::read_only_file_system, StoreErrorKind::NoAccess},
        {std::errc::device_or_resource_busy, StoreErrorKind::Busy},
        {std::errc::no_lock_available, StoreErrorKind::Busy},
        {std::errc::no_such_file_or_directory, StoreErrorKind::Other},
    };
    for (const auto& [code, kind] : cases) {
        const std::error_code error = std::make_error_code(code);
        SCOPED_TRACE(error.message());
        EXPECT_EQ(StoreErrorKindOf(std::filesystem::filesystem_error("cannot write",
                                                                     "/date/Brendok.set", error)),
                  kind);
    }
    EXPECT_EQ(StoreErrorKindOf(StoreError("x", StoreErrorKind::Busy)), StoreErrorKind::Busy);
    EXPECT_EQ(StoreErrorKindOf(std::runtime_error("x")), StoreErrorKind::Other);
}

} // namespace
} // namespace brendok
