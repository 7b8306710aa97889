// What the clerk reads when an action fails: the action, what to do about the kind of fault,
// and the engine's own text beneath.
#include "backup/archive_format.h"
#include "engine/data_folder_error.h"
#include "scripted_prompter.h"
#include "store/user_message.h"
#include "ui/show_errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace brendok {
namespace {

// Pairs each kind of fault with its full advice, then checks that the advice stands alone and also
// reaches the message built from an error of that kind.
TEST(ShowErrors, EachKindOfFaultTellsTheClerkWhatToDo) {
    const struct {
        StoreErrorKind kind;
        const char* advice;
    } cases[] = {
        {StoreErrorKind::Damaged, "Fisierul tabelei este deteriorat. Mutati-l deoparte (nu il "
                                  "stergeti) si refaceti tabela dintr-o salvare anterioara."},
        {StoreErrorKind::NotATable, "Fisierul nu este o tabela dBASE. Mutati-l deoparte si "
                                    "refaceti tabela dintr-o salvare anterioara."},
        {StoreErrorKind::Busy, "Baza de date este ocupata sau fisierul este folosit de alt "
                               "program. Inchideti programul care il foloseste sau asteptati "
                               "putin, apoi incercati din nou."},
        {StoreErrorKind::DiskFull, "Discul este plin. Faceti loc pe disc, apoi incercati din nou."},
        {StoreErrorKind::NoAccess, "Fisierul nu poate fi deschis sau scris. Cereti "
                                   "administratorului calculatorului drept de scriere in dosarul "
                                   "bazei de date, apoi incercati din nou."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advice);
        EXPECT_EQ(ErrorAdvice(c.kind), QString::fromUtf8(c.advice));
        // The kind is passed beside the text, and the advice follows the kind: the text is the
        // same for all the rows.
        const StoreError error("/date/Debite.dbf: the fault", c.kind);
        // The action is given without a final mark. FailureMessage adds the "!" that the first
        // line is expected to have.
        const Message shown = FailureMessage("Abonatul nu a fost salvat", error);
        EXPECT_EQ(shown.title, "Eroare");
        EXPECT_EQ(shown.kind, MessageKind::Error);
        EXPECT_EQ(shown.lines, (QStringList{"Abonatul nu a fost salvat!", c.advice}));
        // The engine's text arrives word for word, path included, and stays out of the lines.
        EXPECT_EQ(shown.details, "/date/Debite.dbf: the fault");
    }
    // Nothing to advise: the action and the detail alone.
    EXPECT_EQ(ErrorAdvice(StoreErrorKind::Other), "");
    // An error made without a kind must behave like one with nothing to advise: one line for the
    // action, with no empty line left where the advice would stand.
    const Message bare =
        FailureMessage("Contul nu a fost sters", StoreError("no such table: Debite"));
    EXPECT_EQ(bare.lines, QStringList{"Contul nu a fost sters!"});
    EXPECT_EQ(bare.details, "no such table: Debite");
}

// What an operation refuses, and a fault of the data folder, are written for the clerk: they
// stand among the lines, in Romanian; only the engine's English goes under "Detalii".
TEST(ShowErrors, TextsForTheClerkAreShownAndOnlyTheEnginesAreFolded) {
    // A UserMessage carries a reason already worded for the clerk, so it moves from the details
    // into the lines.
    const Message refused =
        FailureMessage("Incasarea nu a fost salvata",
                       UserMessage("Numarul 12 este folosit deja de alt document."));
    // The empty string is a blank line between the action and the reason. There is no advice line,
    // because the reason already says what is wrong.
    EXPECT_EQ(refused.lines, (QStringList{"Incasarea nu a fost salvata!", QString(),
                                          "Numarul 12 este folosit deja de alt document."}));
    EXPECT_TRUE(refused.details.isEmpty());

    // This error has two wordings: an English one from what(), and a Romanian one that
    // FailureMessage shows. Its kind brings the usual advice as well.
    const DataFolderError busy(DataFolderError::Reason::GaveUpWaiting, "/date/Brendok.lck",
                               "PC-2 - ana", StoreErrorKind::Busy);
    // Wrapped in std::string so that the characters are compared and not the pointers.
    EXPECT_EQ(std::string(busy.what()),
              "cannot lock the data folder: held by PC-2 - ana; gave up waiting");
    const Message locked = FailureMessage("Abonatul nu a fost salvat", busy);
    // All the parts together, in their order: the action, the advice for Busy, a blank line, then
    // the reason with the holder's name.
    EXPECT_EQ(
        locked.lines,
        (QStringList{"Abonatul nu a fost salvat!", ErrorAdvice(StoreErrorKind::Busy), QString(),
                     "Nu pot bloca folderul de date: il foloseste PC-2 - ana; am renuntat la "
                     "asteptare."}));
    // The English wording must not turn up here, since the clerk has already read the same thing
    // in Romanian.
    EXPECT_TRUE(locked.details.isEmpty());

    // An ArchiveError is laid out like a UserMessage: the action, a blank line, its own text and
    // no details.
    const Message archive = FailureMessage("Salvarea nu a fost facuta",
                                           ArchiveError("Fisierul A.dbf nu poate fi citit."));
    EXPECT_EQ(archive.lines, (QStringList{"Salvarea nu a fost facuta!", QString(),
                                          "Fisierul A.dbf nu poate fi citit."}));
    EXPECT_TRUE(archive.details.isEmpty());
}

TEST(ShowErrors, ErrorsOfTheFileFunctionsAreAdvisedByTheirCode) {
    // A standard library exception has no StoreErrorKind. The advice must be worked out from its
    // error code, here no_space_on_device, which has to lead to DiskFull.
    const std::filesystem::filesystem_error full(
        "cannot create directories", "/home/ion/.config/Ordanix",
        std::make_error_code(std::errc::no_space_on_device));
    const Message shown = FailureMessage("Setarile nu au fost salvate", full);
    EXPECT_EQ(shown.lines,
              (QStringList{"Setarile nu au fost salvate!", ErrorAdvice(StoreErrorKind::DiskFull)}));
    // Compared with what() itself, because the standard library decides how the message, the path
    // and the code's text are put together.
    EXPECT_EQ(shown.details, QString::fromUtf8(full.what()));
}

// RunShowingErrors turns an exception into a message and a false result. The exception must not
// get past it, or this test would end there.
TEST(ShowErrors, AFailedActionIsShownOnceAsAnErrorAndTheCallerIsTold) {
    test::ScriptedPrompter prompter;
    // An action that returns normally gives true and shows nothing.
    EXPECT_TRUE(RunShowingErrors(prompter, "Debitul nu a fost sters", [] {}));
    EXPECT_TRUE(prompter.messages.empty());

    EXPECT_FALSE(RunShowingErrors(prompter, "Debitul nu a fost sters", [] {
        throw StoreError("/date/Debite.dbf: cannot lock the data folder: Deadlock",
                         StoreErrorKind::Busy);
    }));
    // One failure must give one message, so that the clerk does not have to dismiss the same fault
    // twice.
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Eroare");
    EXPECT_EQ(prompter.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButton::Ok);
    // The prompter receives one text: the action, a line break, the advice, then a blank line and
    // the engine's text.
    EXPECT_EQ(prompter.messages[0].text,
              "Debitul nu a fost sters!\n" + ErrorAdvice(StoreErrorKind::Busy) +
                  "\n\n/date/Debite.dbf: cannot lock the data folder: Deadlock");
}

} // namespace
} // namespace brendok
