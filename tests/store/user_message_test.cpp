// The clerk reads a fault of the data folder in Romanian, word for word as the command line has
// always printed it, while the engine's own text stays English.
#include "engine/data_folder_error.h"
#include "store/user_message.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace brendok {
namespace {

// Each row builds one error and gives both texts expected of it, the English one from what() and
// the Romanian one from UserText. The texts are compared whole, so a change in wording or
// punctuation on either side must be made here too.
TEST(UserText, EveryFaultOfTheDataFolderHasTheClerksWords) {
    using Reason = DataFolderError::Reason;
    // What detail holds depends on the reason: the system's explanation for the lock file faults,
    // the workstation and user holding the lock for GaveUpWaiting, and nothing in the last three
    // rows. GaveUpWaiting also leaves the path out of both texts. CannotOpen and CannotLock share
    // their wording, so only the detail tells them apart to the reader.
    const struct {
        Reason reason;
        const char* path;
        const char* detail;
        const char* english;
        const char* romanian;
    } cases[] = {
        {Reason::CannotOpen, "/d/Brendok.lck", "Is a directory",
         "cannot lock the data folder: /d/Brendok.lck: Is a directory",
         "Nu pot bloca folderul de date: /d/Brendok.lck: Is a directory"},
        {Reason::CannotLock, "/d/Brendok.lck", "No locks available",
         "cannot lock the data folder: /d/Brendok.lck: No locks available",
         "Nu pot bloca folderul de date: /d/Brendok.lck: No locks available"},
        {Reason::CannotCreate, "/d/Brendok.lck", "Permission denied",
         "cannot lock the data folder: /d/Brendok.lck is missing and cannot be created "
         "(Permission denied); a workstation that may write in the folder creates it when it "
         "first opens it",
         "Nu pot bloca folderul de date: /d/Brendok.lck lipseste si nu poate fi creat "
         "(Permission denied); o statie care poate scrie in folder il creeaza la prima "
         "deschidere"},
        {Reason::ReadOnly, "/d/Brendok.lck", "Permission denied",
         "cannot lock the data folder: /d/Brendok.lck may only be read by this user (Permission "
         "denied); the data can be read from here, not changed",
         "Nu pot bloca folderul de date: /d/Brendok.lck poate fi doar citit de acest utilizator "
         "(Permission denied); de aici datele pot fi citite, dar nu schimbate"},
        {Reason::GaveUpWaiting, "/d/Brendok.lck", "PC-2 - ana",
         "cannot lock the data folder: held by PC-2 - ana; gave up waiting",
         "Nu pot bloca folderul de date: il foloseste PC-2 - ana; am renuntat la asteptare."},
        {Reason::UnfinishedChange, "/d", "",
         "cannot read the data folder /d: a workstation stopped in the middle of a write and the "
         "tables must be put back as they were; open the folder from a workstation that may "
         "write in it",
         "Nu pot citi folderul de date /d: o statie s-a oprit in mijlocul unei scrieri si "
         "tabelele trebuie aduse la starea dinainte; deschideti folderul de pe o statie care "
         "poate scrie in el."},
        {Reason::FolderInTheWay, "/d/Sub", "", "cannot replace /d/Sub: it is a folder, not a file",
         "Nu pot inlocui /d/Sub: este un dosar, nu un fisier."},
        {Reason::OddFileInTheWay, "/d/fifo", "", "cannot replace /d/fifo: it is not a regular file",
         "Nu pot inlocui /d/fifo: nu este un fisier obisnuit."},
    };
    for (const auto& c : cases) {
        // Names the failing row by its English text, since all rows run through the same checks.
        SCOPED_TRACE(c.english);
        // The kind is handed in by whoever raises the error and does not follow from the reason.
        // Busy is used for every row, even where nothing is being waited for, and has to come back
        // unchanged from kind().
        const DataFolderError e(c.reason, c.path, c.detail, StoreErrorKind::Busy);
        EXPECT_EQ(std::string(e.what()), c.english);
        EXPECT_EQ(UserText(e), c.romanian);
        EXPECT_TRUE(IsForTheClerk(e));
        EXPECT_EQ(e.kind(), StoreErrorKind::Busy);
    }
}

// UserText gives back a text for both sorts of error, so a caller that must not show engine
// messages to the clerk has to ask IsForTheClerk first.
TEST(UserText, OnlyTextsWrittenForTheClerkAreHis) {
    const UserMessage refused("Numarul 7 este folosit deja.");
    EXPECT_TRUE(IsForTheClerk(refused));
    EXPECT_EQ(UserText(refused), "Numarul 7 este folosit deja.");

    // ForTheClerk works as a marker: a module's own exception type counts as meant for the clerk
    // by inheriting it beside its standard base, without deriving from UserMessage.
    struct ModulesOwn : std::runtime_error, ForTheClerk {
        using std::runtime_error::runtime_error;
    };
    EXPECT_TRUE(IsForTheClerk(ModulesOwn("Salvarea nu a fost facuta.")));

    // A plain StoreError does not carry the marker. UserText then falls back to the engine's
    // English message, word for word.
    const StoreError engine("/d/Debite.dbf: truncated header (12 bytes)", StoreErrorKind::Damaged);
    EXPECT_FALSE(IsForTheClerk(engine));
    EXPECT_EQ(UserText(engine), "/d/Debite.dbf: truncated header (12 bytes)");
    // The same goes for exceptions from outside the store: without the marker, a standard error is
    // not for the clerk, whatever its text says.
    EXPECT_FALSE(IsForTheClerk(std::runtime_error("zlib: deflate failed")));
}

} // namespace
} // namespace brendok
