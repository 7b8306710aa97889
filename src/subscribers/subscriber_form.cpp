// Checking the subscriber dialog.
#include "subscribers/subscriber_form.h"

#include "store/calendar.h"
#include "store/column_widths.h"
#include "subscribers/personal_codes.h"
#include "text/clean_text.h"
#include "text/upper_text.h"
#include "text/utf8_text.h"

namespace brendok {

namespace {

// Cleans and checks the values of the subscriber dialog and turns them into the record to store,
// without touching the database. CheckSubscriberForm works on a copy of the form: FirstProblem
// cleans and checks that copy in place, and only when it finds nothing wrong are the notes cleaned
// and RecordOf run. The two question functions take the finished record, so they come after a
// check without a problem.
constexpr auto kObsCharacters = static_cast<std::size_t>(kObsWidth);
constexpr auto kObs2Characters = static_cast<std::size_t>(kObs2Width);

// Fewer than two characters is no text at all. Quotes and blanks alone clean to one blank at
// most, so they count as missing too.
bool TooShort(const std::string& cleaned) {
    return CharacterCount(cleaned) < 2;
}

std::optional<SubscriberProblem> FirstProblem(SubscriberForm& f) {
    f.rol = CleanText(f.rol);
    f.nume = CleanText(f.nume);
    f.nrcon = CleanText(f.nrcon);
    f.cnpcui = CleanText(f.cnpcui);
    if (TooShort(f.nume))
        return SubscriberProblem{SubscriberField::Name, "Nu ati scris numele si prenumele!"};
    // An empty code is accepted; only a code that was typed is checked, as a CNP for a person or
    // as a fiscal code for a company.
    if (!f.cnpcui.empty()) {
        if (!f.juridical && !IsValidCnp(f.cnpcui))
            return SubscriberProblem{SubscriberField::Code, "CNP incorect!"};
        if (f.juridical && !IsValidFiscalCode(f.cnpcui))
            return SubscriberProblem{SubscriberField::Code, "Cod fiscal incorect!"};
    }
    f.loc = CleanText(f.loc);
    if (TooShort(f.loc))
        return SubscriberProblem{SubscriberField::Locality, "Nu ati scris Localitatea!"};
    f.strada = CleanText(f.strada);
    f.nr = CleanText(f.nr);
    // Integer division drops the hundredths: 350 becomes 3, then 300, from which RecordOf stores 3
    // persons.
    f.persons100 = f.persons100 / 100 * 100;
    // Equal days are refused too, and a date behind an unticked box is not looked at.
    if (f.leaves && f.datain >= f.dataout)
        return SubscriberProblem{SubscriberField::LeavingDate, "Data Prescrierii incorecta!"};
    if (f.exempt && f.datain >= f.datascut)
        return SubscriberProblem{SubscriberField::ExemptionDate, "Data Scutirii incorecta!"};
    return std::nullopt;
}

Subscriber RecordOf(const SubscriberForm& f) {
    Subscriber r;
    r.nume = UpperText(f.nume);
    r.tippf = f.juridical ? "J" : "F";
    r.cnp = UpperText(f.cnpcui);
    r.rol = UpperText(f.rol);
    r.loc = UpperText(f.loc);
    r.strada = UpperText(f.strada);
    r.nr = UpperText(f.nr);
    r.nrcon = UpperText(f.nrcon);
    r.obs = FirstCharacters(f.obs, kObsCharacters);
    // Notes of 250 characters put 200 in OBS and 50 here; whatever lies past the 400th is dropped.
    r.obs2 = FirstCharacters(AfterCharacters(f.obs, kObsCharacters), kObs2Characters);
    r.datain = f.datain;
    r.dataout = f.leaves ? f.dataout : 0;
    r.datascut = f.exempt ? f.datascut : 0;
    r.nrpers = static_cast<int>(f.persons100 / 100);
    r.datacon = f.datacon;
    return r;
}

} // namespace

SubscriberCheck CheckSubscriberForm(const SubscriberForm& form) {
    SubscriberCheck check;
    check.cleaned = form;
    check.problem = FirstProblem(check.cleaned);
    if (check.problem)
        return check;
    // Must run before RecordOf, which cuts by character count: blanks collapsed later would shift
    // the cut. After a problem the notes stay as typed.
    check.cleaned.obs = CleanText(check.cleaned.obs);
    check.record = RecordOf(check.cleaned);
    return check;
}

std::optional<std::string> PersonsQuestion(const Subscriber& record) {
    // 20 persons pass silently, 21 bring the question.
    if (record.nrpers <= kMostLikelyPersons)
        return std::nullopt;
    return "Numarul de persoane (" + std::to_string(record.nrpers) + ") pare prea mare. Salvam?";
}

std::optional<std::string> SharedCodeQuestion(const Subscriber& record, RecordId self,
                                              const std::vector<Subscriber>& holders, int today) {
    // Otherwise a subscriber without a code would match every active holder without one.
    if (record.cnp.empty())
        return std::nullopt;
    for (const Subscriber& h : holders) {
        // A subscriber whose leaving day is today still counts as active; one without an entry
        // date does not.
        const bool active = HasDate(h.datain) && (!HasDate(h.dataout) || h.dataout >= today);
        if (h.idab == self || h.cnp != record.cnp || !active)
            continue;
        return "CNP/CUI " + record.cnp + " este deja al abonatului activ " + h.nume + " (" + h.loc +
               ", " + h.strada + " " + h.nr + "). Salvam?";
    }
    return std::nullopt;
}

} // namespace brendok
