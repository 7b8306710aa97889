/*
 * Pins down how CheckChargeForm judges the values typed for a charge and what it hands back. Each
 * test takes the acceptable form from Valid(), changes some fields and reads the returned
 * ChargeCheck. That result carries either one problem, with its field and message, or the cleaned
 * name, the whole penalty and the charge built from the form. Amounts and percentages go in as
 * hundredths, so 1250 means 12.50.
 */
#include "billing/charge_form.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// The baseline has to pass every check by itself, otherwise a case could be refused for something
// it did not spoil. Penalty and persons band stay at their defaults.
ChargeForm Valid() {
    ChargeForm f;
    f.name = "Salubrizare";
    f.rate100 = 1250;
    f.periodic = true;
    f.periodMonths = 1;
    f.billingDay = 10;
    return f;
}

TEST(ChargeForm, ChecksInOrderAndStopsAtTheFirstProblem) {
    const struct {
        const char* name;
        void (*spoil)(ChargeForm&);
        ChargeField field;
        const char* text;
    } cases[] = {
        {"blank name", [](ChargeForm& f) { f.name = "  "; }, ChargeField::Name,
         "Lipseste Denumirea Contului!"},
        {"name of quotes only", [](ChargeForm& f) { f.name = "\"\" \""; }, ChargeField::Name,
         "Lipseste Denumirea Contului!"},
        {"no amount", [](ChargeForm& f) { f.rate100 = 0; }, ChargeField::Rate, "Lipseste Suma!"},
        {"band upside down",
         [](ChargeForm& f) {
             // The band must be switched on here, because 4..3 would go unnoticed in a form meant
             // for everybody.
             f.personsBand = true;
             f.minPersons = 4;
             f.maxPersons = 3;
         },
         ChargeField::MaxPersons, "Numar persoane incorect!"},
        {"no period", [](ChargeForm& f) { f.periodMonths = 0; }, ChargeField::Period,
         "Lipseste Perioada!"},
        {"no billing day", [](ChargeForm& f) { f.billingDay = 0; }, ChargeField::BillingDay,
         "Lipseste Ziua debitarii!"},
        {"penalty without delay in days",
         [](ChargeForm& f) {
             f.penalty100 = 200;
             f.penaltyDelay = 0;
         },
         ChargeField::PenaltyDelay, "Lipseste ziua de la care incep Penalitatile!"},
        {"penalty without delay in months",
         [](ChargeForm& f) {
             // The delay is left at its default, which counts as missing. Only the unit differs
             // from the case in days, and it turns "ziua" into "luna" in the message.
             f.penalty100 = 100;
             f.penaltyDelayUnit = "luna";
         },
         ChargeField::PenaltyDelay, "Lipseste luna de la care incep Penalitatile!"},
        {"everything wrong: the name comes first",
         [](ChargeForm& f) {
             f.name = "";
             f.rate100 = 0;
             f.periodMonths = 0;
         },
         ChargeField::Name, "Lipseste Denumirea Contului!"},
        {"amount and period wrong: the amount first",
         [](ChargeForm& f) {
             f.rate100 = 0;
             f.periodMonths = 0;
         },
         ChargeField::Rate, "Lipseste Suma!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChargeForm f = Valid();
        // Spoiling a fresh form each time keeps one case's faults out of the next.
        c.spoil(f);
        const ChargeCheck check = CheckChargeForm(f);
        ASSERT_TRUE(check.problem.has_value());
        EXPECT_EQ(check.problem->field, c.field);
        EXPECT_EQ(check.problem->text, c.text);
    }
}

TEST(ChargeForm, WhatIsNotCheckedForTheModeChosen) {
    ChargeForm f = Valid();
    f.periodic = false; // added by hand: period and day are not looked at
    f.periodMonths = 0;
    f.billingDay = 0;
    f.personsBand = false; // for all: the band is not looked at
    f.minPersons = 9;
    f.maxPersons = 1;
    EXPECT_FALSE(CheckChargeForm(f).problem.has_value());
}

// 790 stands for 7.90 % and is stored as 7, where rounding would give 8. The delay of 1 lets the
// penalties that stay above zero pass.
TEST(ChargeForm, PenaltyDecimalsAreCutNotRounded) {
    const struct {
        std::int64_t typed100;
        int stored;
    } cases[] = {{790, 7}, {275, 2}, {99, 0}, {0, 0}, {9999, 99}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed100);
        ChargeForm f = Valid();
        f.penalty100 = c.typed100;
        f.penaltyDelay = 1;
        const ChargeCheck check = CheckChargeForm(f);
        ASSERT_FALSE(check.problem.has_value());
        EXPECT_EQ(check.wholePenalty, c.stored);
        EXPECT_EQ(check.charge.penaltyPercent, c.stored);
    }
    // 0.99 % cuts to 0: no penalty, so no delay is needed.
    ChargeForm f = Valid();
    f.penalty100 = 99;
    EXPECT_FALSE(CheckChargeForm(f).problem.has_value());
}

TEST(ChargeForm, NameIsCleanedAndCarriedOver) {
    ChargeForm f = Valid();
    f.name = "  Taxa \"speciala\"  ";
    // A negative amount is accepted; only zero counts as missing.
    f.rate100 = -550;
    const ChargeCheck check = CheckChargeForm(f);
    ASSERT_FALSE(check.problem.has_value());
    EXPECT_EQ(check.cleanedName, check.charge.name);
    EXPECT_EQ(check.charge.name.find('"'), std::string::npos);
    EXPECT_EQ(check.charge.rate, Money::FromCents(-550));
}

} // namespace
} // namespace brendok
