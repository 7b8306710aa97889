// Checking the charge dialog.
#include "billing/charge_form.h"

#include "text/clean_text.h"

namespace brendok {

namespace {

// The checks return at the first failure, so wholePenalty stays empty when an earlier field is at
// fault. The person limits, period and billing day are tested only when their switch is on.
std::optional<ChargeProblem> FirstProblem(const ChargeForm& f, ChargeCheck& check) {
    // Quotes only clean to a lone blank: no name either.
    if (check.cleanedName.find_first_not_of(' ') == std::string::npos)
        return ChargeProblem{ChargeField::Name, "Lipseste Denumirea Contului!"};
    if (f.rate100 == 0)
        return ChargeProblem{ChargeField::Rate, "Lipseste Suma!"};
    // Equal limits pass: 3 to 3 is a band of exactly three persons.
    if (f.personsBand && f.maxPersons < f.minPersons)
        return ChargeProblem{ChargeField::MaxPersons, "Numar persoane incorect!"};
    if (f.periodic && f.periodMonths < 1)
        return ChargeProblem{ChargeField::Period, "Lipseste Perioada!"};
    if (f.periodic && f.billingDay < 1)
        return ChargeProblem{ChargeField::BillingDay, "Lipseste Ziua debitarii!"};
    // Decimals of the percent are cut, not rounded.
    check.wholePenalty = static_cast<int>(f.penalty100 / 100);
    // Judged on the cut percent: 99 hundredths becomes 0 and needs no delay, while 150 becomes 1
    // and does.
    if (*check.wholePenalty > 0 && f.penaltyDelay < 1)
        return ChargeProblem{ChargeField::PenaltyDelay,
                             "Lipseste " + f.penaltyDelayUnit + " de la care incep Penalitatile!"};
    return std::nullopt;
}

} // namespace

ChargeCheck CheckChargeForm(const ChargeForm& f) {
    ChargeCheck check;
    check.cleanedName = CleanText(f.name);
    check.problem = FirstProblem(f, check);
    if (check.problem)
        return check;
    // No problem means the penalty step ran, so wholePenalty has a value to dereference below.
    // Fields of a switched-off option are copied as they stand; AddCharge replaces them with
    // defaults when it stores the charge.
    NewCharge& c = check.charge;
    c.name = check.cleanedName;
    c.rate = Money::FromCents(f.rate100);
    c.fixedPrice = f.fixedPrice;
    c.personsBand = f.personsBand;
    c.minPersons = f.minPersons;
    c.maxPersons = f.maxPersons;
    c.periodic = f.periodic;
    c.periodMonths = f.periodMonths;
    c.billingDay = f.billingDay;
    c.penaltyPercent = *check.wholePenalty;
    c.penaltyPer = f.penaltyPer;
    c.penaltyDelay = f.penaltyDelay;
    c.penaltyDelayUnit = f.penaltyDelayUnit;
    c.penaltyCapped = f.penaltyCapped;
    c.startDay = f.startDay;
    return check;
}

} // namespace brendok
