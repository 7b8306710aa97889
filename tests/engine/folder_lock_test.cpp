/*
 * Takes the writer, commit and presence locks of one lock file through several FolderLock objects
 * in one process, each object standing for a separate connection. WriterLock and CommitLock hold a
 * lock for a scope, while other tests lock and unlock by hand to look at the states between. Where
 * a lock has to wait, the waiting side runs in a thread and reports through atomics.
 */
#include "engine/folder_lock.h"
#include "engine/store_error.h"
#include "support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace brendok {
namespace {

using test::TempFolder;

TEST(FolderLock, WriterExcludesASecondWriterWithinTheSameProcess) {
    TempFolder folder;
    const auto lockPath = folder / "Brendok.lck";
    std::atomic<bool> secondStarted{false};
    std::atomic<bool> firstReleased{false};
    std::atomic<bool> secondSawRelease{false};
    std::thread second;
    {
        FolderLock first(lockPath);
        const WriterLock held(first);
        EXPECT_TRUE(std::filesystem::exists(lockPath));
        second = std::thread([&] {
            secondStarted = true;
            FolderLock other(lockPath);
            // Waits until the first holder's scope ends, so the flag read on the next line tells
            // which came first.
            const WriterLock again(other);
            secondSawRelease = firstReleased.load();
        });
        // Give a lock that wrongly succeeds the chance to show itself; only order is checked.
        while (!secondStarted)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Raised while the lock is still held: held and first are destroyed at the closing brace,
        // so a second writer let in by that release must read true.
        firstReleased = true;
    }
    second.join();
    EXPECT_TRUE(secondSawRelease);
}

TEST(FolderLock, WriterIsCountedWithinOneObject) {
    TempFolder folder;
    FolderLock lock(folder / "Brendok.lck");
    EXPECT_TRUE(lock.lockWriter());
    EXPECT_FALSE(lock.lockWriter()); // nested: no second lock, no self-deadlock
    lock.unlockWriter();
    EXPECT_TRUE(lock.holdsWriter());
    lock.unlockWriter();
    EXPECT_FALSE(lock.holdsWriter());
}

TEST(FolderLock, ReadersShareTheCommitByteAndAWriterWaitsForThem) {
    TempFolder folder;
    FolderLock reader(folder / "Brendok.lck");
    FolderLock otherReader(folder / "Brendok.lck");
    reader.lockCommitShared();
    otherReader.lockCommitShared(); // does not wait
    std::atomic<bool> committed{false};
    std::thread writer([&] {
        FolderLock w(folder / "Brendok.lck");
        const WriterLock held(w);
        const CommitLock commit(w, CommitLock::Exclusive);
        committed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(committed);
    // Both shared holds have to go before the exclusive one is granted.
    reader.unlockCommit();
    otherReader.unlockCommit();
    writer.join();
    EXPECT_TRUE(committed);
}

TEST(FolderLock, AloneOnlyWhenNoOtherConnectionIsThere) {
    TempFolder folder;
    FolderLock first(folder / "Brendok.lck");
    first.joinFolder();
    EXPECT_TRUE(first.tryAlone());
    first.notAlone();
    {
        FolderLock second(folder / "Brendok.lck");
        second.joinFolder();
        EXPECT_FALSE(first.tryAlone());
    }
    EXPECT_TRUE(first.tryAlone()); // the other connection's presence went with it
}

TEST(FolderLock, FailureNamesTheFile) {
    TempFolder folder;
    // The folder lipsa is not created, so the constructor itself has to throw.
    const auto lockPath = folder / "lipsa" / "Brendok.lck";
    try {
        FolderLock lock(lockPath);
        FAIL() << "locked a file in a missing folder";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find(lockPath.string()), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace brendok
