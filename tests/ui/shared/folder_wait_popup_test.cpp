// The window the program shows while another workstation holds the data folder: it names the
// holder, keeps the program's events running, and giving up fails the wait without breaking
// the other's lock.
#include "engine/folder_lock.h"
#include "engine/store_error.h"
#include "store/user_message.h"
#include "support/temp_folder.h"
#include "ui/folder_wait_popup.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace brendok {
namespace {

TEST(FolderWaitPopup, ShowsTheHolderAndGivesUpWhenAsked) {
    test::TempFolder folder;
    FolderLock other(folder / kDataLockFile); // another workstation, stopped with the lock
    // Two FolderLock objects in one process stand in each other's way as two workstations do, so a
    // single test program can play both sides.
    other.lockWriter();
    FolderWaitPopup popup;
    const FolderWaitsShown shown(popup);
    QString seen;
    QTimer clerk;
    clerk.setInterval(100);
    // lockWriter() below holds this thread until it succeeds or fails, so the click has to come
    // from a timer that the wait itself keeps running. Ticks before the popup is up are skipped,
    // and the text is read ahead of the click, while the popup still shows this wait.
    QObject::connect(&clerk, &QTimer::timeout, [&] {
        if (!popup.isVisible())
            return;
        seen = popup.findChild<QLabel*>("Descr")->text();
        popup.findChild<QPushButton*>("RenuntaB")->click();
    });
    clerk.start();
    FolderLock mine(folder / kDataLockFile);
    try {
        mine.lockWriter();
        FAIL() << "the lock was had while another held it";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), StoreErrorKind::Busy);
        EXPECT_NE(std::string(e.what()).find("cannot lock the data folder: held by"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(UserText(e).find("Nu pot bloca folderul de date: il foloseste"),
                  std::string::npos)
            << UserText(e);
    }
    EXPECT_TRUE(seen.contains(QStringLiteral("Il foloseste"))) << seen.toStdString();
    // Both locks belong to this process, so the holder's number in the text is the test's own
    // process id.
    EXPECT_TRUE(seen.contains(QString::number(::getpid()))) << seen.toStdString();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_TRUE(other.holdsWriter()) << "giving up never breaks the other's lock";
    other.unlockWriter();
    // The failed wait leaves the lock object fit for another try.
    EXPECT_TRUE(mine.lockWriter()) << "once it is free the lock is had";
    mine.unlockWriter();
}

TEST(FolderWaitPopup, AShortWaitShowsNothing) {
    test::TempFolder folder;
    FolderLock other(folder / kDataLockFile);
    other.lockWriter();
    FolderWaitPopup popup;
    const FolderWaitsShown shown(popup);
    bool everShown = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] { everShown = everShown || popup.isVisible(); });
    watch.start();
    // This thread is held in lockWriter(), so the release has to come from another one. 300 ms
    // gives the 20 ms watch about 15 looks, and everShown keeps a sighting even if the popup hides
    // again.
    std::jthread letGo([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other.unlockWriter();
    });
    FolderLock mine(folder / kDataLockFile);
    EXPECT_TRUE(mine.lockWriter());
    mine.unlockWriter();
    EXPECT_FALSE(everShown);
}

} // namespace
} // namespace brendok
