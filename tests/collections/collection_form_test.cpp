/*
 * Checks the collection form before anything is recorded, without a database. CheckCollectionForm
 * returns the first problem, if there is one, with its field and message, and also the cleaned
 * texts. The tests start from a form that passes and change what each case is about.
 */
#include "collections/collection_form.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// Only its distance from the form's day matters to these tests.
constexpr int kLatest = 45000;

// Passes the check as it stands, so a refusal in a test comes from what that test changed. The
// amount is in hundredths: 2750 is 27.50 lei.
CollectionForm Valid() {
    CollectionForm f;
    f.series = "ABC";
    f.payer = "POP ION C.N.P. 1";
    f.reprez = "INCASARE DEBITE POP ION C.N.P. 1";
    f.day = kLatest;
    f.latestDay = kLatest;
    f.amount100 = 2750;
    return f;
}

TEST(CollectionForm, RefusesInOrderAndStopsAtTheFirstProblem) {
    const struct {
        const char* name;
        void (*spoil)(CollectionForm&);
        CollectionField field;
        const char* text;
    } cases[] = {
        {"dated before the newest document", [](CollectionForm& f) { f.day = kLatest - 1; },
         CollectionField::Date, "Aveti Chitanta eliberata dupa aceasta data!"},
        {"no sum", [](CollectionForm& f) { f.amount100 = 0; }, CollectionField::Amount,
         "Nu ati scris Suma!"},
        {"a negative sum", [](CollectionForm& f) { f.amount100 = -500; }, CollectionField::Amount,
         "Nu ati scris Suma!"},
        {"both wrong: the date comes first",
         [](CollectionForm& f) {
             f.day = kLatest - 30;
             f.amount100 = 0;
         },
         CollectionField::Date, "Aveti Chitanta eliberata dupa aceasta data!"},
    };
    // The last case breaks both rules and expects only the date's message, which fixes the order
    // of the checks. A day equal to the latest one is not refused; one day earlier is.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionForm f = Valid();
        c.spoil(f);
        const CollectionCheck check = CheckCollectionForm(f);
        ASSERT_TRUE(check.problem.has_value());
        EXPECT_EQ(check.problem->field, c.field);
        EXPECT_EQ(check.problem->text, c.text);
    }
}

TEST(CollectionForm, Accepts) {
    const struct {
        const char* name;
        void (*change)(CollectionForm&);
    } cases[] = {
        {"dated the day of the newest document", [](CollectionForm&) {}},
        {"dated after it", [](CollectionForm& f) { f.day = kLatest + 10; }},
        {"a subscriber without documents", [](CollectionForm& f) { f.latestDay = 0; }},
        {"one ban", [](CollectionForm& f) { f.amount100 = 1; }},
        {"blank texts", [](CollectionForm& f) { f.series = f.payer = f.reprez = ""; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectionForm f = Valid();
        c.change(f);
        EXPECT_FALSE(CheckCollectionForm(f).problem.has_value());
    }
}

// The dialog shows the cleaned texts whether or not the form is refused.
TEST(CollectionForm, CleansTheTypedTextsWhateverTheOutcome) {
    CollectionForm f = Valid();
    f.series = "  AB\"C ";
    f.payer = " POP  ION ";
    f.reprez = " INCASARE   DEBITE";
    // Runs the same texts through an accepted and a refused form. The quote mark turns into a
    // blank, outer blanks go and inner runs shrink to one, so the series ends as AB C.
    for (const std::int64_t amount : {std::int64_t{2750}, std::int64_t{0}}) {
        f.amount100 = amount;
        const CollectionCheck check = CheckCollectionForm(f);
        EXPECT_EQ(check.problem.has_value(), amount == 0);
        EXPECT_EQ(check.series, "AB C");
        EXPECT_EQ(check.payer, "POP ION");
        EXPECT_EQ(check.reprez, "INCASARE DEBITE");
    }
}

} // namespace
} // namespace brendok
