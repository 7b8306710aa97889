// What the clerk reads when an action fails: the action, what to do about the kind of fault,
// and the engine's own text beneath.
#include "scripted_prompter.h"
#include "ui/show_errors.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <system_error>

namespace brendok {
namespace {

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
        const StoreError error("/date/Debite.dbf: the fault", c.kind);
        EXPECT_EQ(FailureText("Abonatul nu a fost salvat", error),
                  QString("Abonatul nu a fost salvat!\r") + c.advice +
                      "\r\r/date/Debite.dbf: the fault");
    }
    // Nothing to advise: the action and the detail alone.
    EXPECT_EQ(ErrorAdvice(StoreErrorKind::Other), "");
    EXPECT_EQ(FailureText("Contul nu a fost sters", StoreError("no such table: Debite")),
              "Contul nu a fost sters!\r\rno such table: Debite");
}

TEST(ShowErrors, ErrorsOfTheFileFunctionsAreAdvisedByTheirCode) {
    const std::filesystem::filesystem_error full(
        "cannot create directories", "/home/ion/.config/Ordanix",
        std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(FailureText("Setarile nu au fost salvate", full),
              "Setarile nu au fost salvate!\r" + ErrorAdvice(StoreErrorKind::DiskFull) + "\r\r" +
                  QString::fromUtf8(full.what()));
}

TEST(ShowErrors, AFailedActionIsShownOnceAsAnErrorAndTheCallerIsTold) {
    test::ScriptedPrompter prompter;
    EXPECT_TRUE(RunShowingErrors(prompter, "Debitul nu a fost sters", [] {}));
    EXPECT_TRUE(prompter.messages.empty());

    EXPECT_FALSE(RunShowingErrors(prompter, "Debitul nu a fost sters", [] {
        throw StoreError("/date/Debite.dbf: cannot lock the data folder: Deadlock",
                         StoreErrorKind::Busy);
    }));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "Eroare");
    EXPECT_EQ(prompter.messages[0].kind, kError);
    EXPECT_EQ(prompter.messages[0].buttons, kOk);
    EXPECT_EQ(prompter.messages[0].text,
              "Debitul nu a fost sters!\r" + ErrorAdvice(StoreErrorKind::Busy) +
                  "\r\r/date/Debite.dbf: cannot lock the data folder: Deadlock");
}

} // namespace
} // namespace brendok
