// Checking the collection dialog.
#include "collections/collection_form.h"

#include "text/clean_text.h"
#include "text/upper_text.h"

namespace brendok {

namespace {

std::optional<CollectionProblem> FirstProblem(const CollectionForm& f) {
    // A document dated before one already given would break the order of the subscriber's
    // documents, which the cancellation of the most recent one relies on.
    if (f.day < f.latestDay)
        return CollectionProblem{CollectionField::Date,
                                 "Aveti Chitanta eliberata dupa aceasta data!"};
    if (f.amount100 <= 0)
        return CollectionProblem{CollectionField::Amount, "Nu ati scris Suma!"};
    return std::nullopt;
}

} // namespace

CollectionCheck CheckCollectionForm(const CollectionForm& f) {
    CollectionCheck check;
    check.series = CleanText(f.series);
    check.payer = CleanText(f.payer);
    check.reprez = CleanText(f.reprez);
    check.problem = FirstProblem(f);
    return check;
}

CollectionForm ProposedCollectionForm(const std::string& name, const std::string& personalCode,
                                      int day, int latestDay, std::int64_t amount100) {
    const std::string header = name + " C.N.P. " + personalCode;
    CollectionForm form;
    form.payer = header;
    form.reprez = UpperText("incasare debite " + header);
    form.day = day;
    form.latestDay = latestDay;
    form.amount100 = amount100;
    return form;
}

} // namespace brendok
