/*
 * Checks how a typed subscriber form becomes a record to store, and which questions are asked
 * before saving. CheckSubscriberForm cleans and checks the fields in a fixed order and returns the
 * first problem, if there is one, along with the record and the form as cleaned so far. Most tests
 * start from one valid form and change a few fields, so a result can be traced to that change.
 * PersonsQuestion and SharedCodeQuestion work on a Subscriber record instead and return text only
 * when there is something to ask.
 */
#include "store/calendar.h"
#include "subscribers/subscriber_form.h"
#include "text/utf8_text.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// Leaving and exemption days in the tests are set relative to this entry day, because the form
// compares them with it.
const int kEntry = DayNumber(2024, 1, 10);

// A form that passes every check. It sets no code, which is allowed, and ticks neither the leaving
// nor the exemption box, so those two days are filled in but not yet checked. Persons are held in
// hundredths: 300 is three persons.
SubscriberForm Valid() {
    SubscriberForm f;
    f.nume = "Pop Ion";
    f.rol = "r1";
    f.loc = "Arad";
    f.strada = "Muresului";
    f.nr = "3a";
    f.nrcon = "c1";
    f.obs = "vecin";
    f.persons100 = 300;
    f.datacon = DayNumber(2024, 1, 5);
    f.datain = kEntry;
    f.dataout = DayNumber(2024, 3, 1);
    f.datascut = DayNumber(2024, 6, 30);
    return f;
}

// The order is name, code, locality, leaving day, exemption day. The last cases break two fields
// at once to prove it, since only the earlier one may be reported. Name and locality need at least
// two characters once blanks and quotes are cleaned away, counted as letters and not bytes, so a
// lone "Ș" is too short.
TEST(SubscriberForm, ChecksInOrderAndStopsAtTheFirstProblem) {
    const struct {
        const char* name;
        // Damages a valid form in one way; a function pointer will do because the lambdas capture
        // nothing.
        void (*spoil)(SubscriberForm&);
        SubscriberField field;
        const char* text;
    } cases[] = {
        {"no name", [](SubscriberForm& f) { f.nume = ""; }, SubscriberField::Name,
         "Nu ati scris numele si prenumele!"},
        {"one letter", [](SubscriberForm& f) { f.nume = "  A  "; }, SubscriberField::Name,
         "Nu ati scris numele si prenumele!"},
        {"one letter of two bytes", [](SubscriberForm& f) { f.nume = "Ș"; }, SubscriberField::Name,
         "Nu ati scris numele si prenumele!"},
        {"quotes only", [](SubscriberForm& f) { f.nume = "\"\" \""; }, SubscriberField::Name,
         "Nu ati scris numele si prenumele!"},
        {"bad personal code", [](SubscriberForm& f) { f.cnpcui = "1980305123451"; },
         SubscriberField::Code, "CNP incorect!"},
        {"fiscal code for a natural person", [](SubscriberForm& f) { f.cnpcui = "RO18547290"; },
         SubscriberField::Code, "CNP incorect!"},
        {"bad fiscal code",
         [](SubscriberForm& f) {
             // The person type selects the rule for the code, so it must be set along with it.
             f.juridical = true;
             f.cnpcui = "18547291";
         },
         SubscriberField::Code, "Cod fiscal incorect!"},
        {"personal code for a legal entity",
         [](SubscriberForm& f) {
             // The code is a valid personal code and fails only because a legal entity needs a
             // fiscal one.
             f.juridical = true;
             f.cnpcui = "1980305123450";
         },
         SubscriberField::Code, "Cod fiscal incorect!"},
        {"no locality", [](SubscriberForm& f) { f.loc = "  "; }, SubscriberField::Locality,
         "Nu ati scris Localitatea!"},
        {"one-letter locality", [](SubscriberForm& f) { f.loc = "A"; }, SubscriberField::Locality,
         "Nu ati scris Localitatea!"},
        {"locality of quotes", [](SubscriberForm& f) { f.loc = "\" \""; },
         SubscriberField::Locality, "Nu ati scris Localitatea!"},
        {"leaving on the entry day",
         [](SubscriberForm& f) {
             // The box must be ticked, or the day would be ignored. Equality is the edge here: the
             // leaving day has to be later than the entry day.
             f.leaves = true;
             f.dataout = kEntry;
         },
         SubscriberField::LeavingDate, "Data Prescrierii incorecta!"},
        {"leaving before the entry day",
         [](SubscriberForm& f) {
             f.leaves = true;
             f.dataout = kEntry - 30;
         },
         SubscriberField::LeavingDate, "Data Prescrierii incorecta!"},
        {"exempt up to the entry day",
         [](SubscriberForm& f) {
             // The exemption follows the same rule as leaving: its day must come after the entry
             // day, so an equal one is refused.
             f.exempt = true;
             f.datascut = kEntry;
         },
         SubscriberField::ExemptionDate, "Data Scutirii incorecta!"},
        {"name and locality missing: the name first",
         [](SubscriberForm& f) {
             f.nume = "";
             f.loc = "";
         },
         SubscriberField::Name, "Nu ati scris numele si prenumele!"},
        {"code and locality wrong: the code first",
         [](SubscriberForm& f) {
             f.cnpcui = "123";
             f.loc = "";
         },
         SubscriberField::Code, "CNP incorect!"},
        {"locality and leaving day wrong: the locality first",
         [](SubscriberForm& f) {
             f.loc = "";
             f.leaves = true;
             // Day 0 lies before the entry day, so this is a second fault that must stay hidden
             // behind the locality.
             f.dataout = 0;
         },
         SubscriberField::Locality, "Nu ati scris Localitatea!"},
        {"both days wrong: the leaving day first",
         [](SubscriberForm& f) {
             f.leaves = true;
             f.dataout = 0;
             f.exempt = true;
             f.datascut = 0;
         },
         SubscriberField::LeavingDate, "Data Prescrierii incorecta!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case keeps one case's damage out of the next.
        SubscriberForm f = Valid();
        c.spoil(f);
        const SubscriberCheck check = CheckSubscriberForm(f);
        // Must be an ASSERT: the lines below read through the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(check.problem.has_value());
        EXPECT_EQ(check.problem->field, c.field);
        EXPECT_EQ(check.problem->text, c.text);
    }
}

// An empty code passes for both person types. Blanks around a personal code are removed before the
// check, while one inside makes it wrong; a fiscal code may have blanks inside. A lone quote is
// refused although cleaning removes quotes, so whether a code was given cannot be judged from the
// cleaned text alone.
TEST(SubscriberForm, PersonalAndFiscalCodes) {
    const struct {
        const char* name;
        bool juridical;
        const char* code;
        bool accepted;
    } cases[] = {
        {"no code, natural person", false, "", true},
        {"no code, legal entity", true, "", true},
        {"valid personal code", false, "1980305123450", true},
        {"blanks around are cleaned away", false, "  1980305123450 ", true},
        {"letters", false, "19803051234AB", false},
        {"a blank inside", false, "1980305 23450", false},
        {"12 digits", false, "198030512345", false},
        {"14 digits", false, "19803051234500", false},
        {"right control digit, no 29 February in 1999", false, "1990229123457", false},
        {"right control digit, month 13", false, "1981305123451", false},
        {"first digit 3", false, "3000101123453", false},
        {"first digit 4", false, "4000101123455", false},
        {"first digit 7", false, "7000101123450", false},
        {"first digit 8", false, "8000101123452", false},
        {"fiscal code", true, "18547290", true},
        {"with a country prefix", true, "RO18547290", true},
        {"with a prefix and blanks", true, "ro 185 472 90", true},
        {"11 digits", true, "12345678901", false},
        {"a quote alone is not empty", false, "\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SubscriberForm f = Valid();
        f.juridical = c.juridical;
        f.cnpcui = c.code;
        const SubscriberCheck check = CheckSubscriberForm(f);
        EXPECT_EQ(!check.problem.has_value(), c.accepted);
        // Accepted cases have no problem to look at. For the others, the field proves that the
        // code caused the refusal and not some other part of the form.
        if (check.problem) {
            EXPECT_EQ(check.problem->field, SubscriberField::Code);
        }
    }
}

// Both days would be refused if their boxes were ticked. Unticked, they are not only skipped but
// stored as 0, so a day left in the form does not reach the record.
TEST(SubscriberForm, DaysAreCheckedOnlyWhenTheirBoxIsTicked) {
    SubscriberForm f = Valid();
    f.dataout = kEntry - 1;
    f.datascut = kEntry;
    const SubscriberCheck check = CheckSubscriberForm(f);
    ASSERT_FALSE(check.problem.has_value());
    EXPECT_EQ(check.record.dataout, 0);
    EXPECT_EQ(check.record.datascut, 0);

    f.leaves = true;
    // One day after entry is the earliest leaving day accepted.
    f.dataout = kEntry + 1;
    f.exempt = true;
    f.datascut = kEntry + 2;
    const SubscriberCheck ticked = CheckSubscriberForm(f);
    ASSERT_FALSE(ticked.problem.has_value());
    EXPECT_EQ(ticked.record.dataout, kEntry + 1);
    EXPECT_EQ(ticked.record.datascut, kEntry + 2);
}

// Cleaning trims the ends, turns runs of blanks into one and removes quotes. The record then gets
// capitals, also for letters such as ș, while the notes keep their case.
TEST(SubscriberForm, RecordHoldsCleanedCapitalsAndTheNotesInTwoHalves) {
    SubscriberForm f = Valid();
    f.nume = "  pop  \"ion\"  ștefan ";
    f.juridical = true;
    // The blank after the prefix passes the check and stays in the stored code; only the case
    // changes.
    f.cnpcui = "ro 18547290";
    f.rol = " r 12 ";
    f.loc = "târgu  mureș";
    f.strada = "1 decembrie";
    f.nr = "bl. a3";
    f.nrcon = "c-7 ";
    // Part of a person is dropped, not rounded: 399 gives 3 persons in the record and 300 in the
    // cleaned form.
    f.persons100 = 399;
    // 400 characters: the "ș" takes two bytes, and the cut falls by characters.
    f.obs = std::string(150, 'a') + "ș" + std::string(249, 'b');

    const SubscriberCheck check = CheckSubscriberForm(f);
    ASSERT_FALSE(check.problem.has_value());
    const Subscriber& r = check.record;
    // The form carries no id, so the record comes back with 0.
    EXPECT_EQ(r.idab, RecordId(0));
    EXPECT_EQ(r.nume, "POP ION ȘTEFAN");
    EXPECT_EQ(r.tippf, "J");
    EXPECT_EQ(r.cnp, "RO 18547290");
    EXPECT_EQ(r.rol, "R 12");
    EXPECT_EQ(r.loc, "TÂRGU MUREȘ");
    EXPECT_EQ(r.strada, "1 DECEMBRIE");
    EXPECT_EQ(r.nr, "BL. A3");
    EXPECT_EQ(r.nrcon, "C-7");
    EXPECT_EQ(r.nrpers, 3);
    EXPECT_EQ(r.datain, kEntry);
    EXPECT_EQ(r.datacon, DayNumber(2024, 1, 5));
    // The first half holds 200 characters: 150 + 1 + 49. That is 201 bytes, so a cut by bytes
    // would end one b earlier. The other 200 b's go to the second half.
    EXPECT_EQ(r.obs, std::string(150, 'a') + "ș" + std::string(49, 'b'));
    EXPECT_EQ(r.obs2, std::string(200, 'b'));
    EXPECT_EQ(check.cleaned.persons100, 300);
    // The cleaned form keeps the case as typed; capitals are made only for the record.
    EXPECT_EQ(check.cleaned.nume, "pop ion ștefan");

    // Notes that fit in the first half leave the second one empty.
    f.obs = "  notes  in \"lower\" case";
    EXPECT_EQ(CheckSubscriberForm(f).record.obs, "notes in lower case");
    EXPECT_EQ(CheckSubscriberForm(f).record.obs2, "");
}

// Cleaning goes along with the checks, so a refused form comes back partly cleaned. The name is
// handled before the locality stops the run and is already tidy here.
TEST(SubscriberForm, CleanedShowsOnlyTheStepsThatRan) {
    SubscriberForm f = Valid();
    f.nume = " pop   ion ";
    f.loc = "";
    f.strada = "  muresului  ";
    // Would become 200 if the persons step were reached.
    f.persons100 = 250;
    const SubscriberCheck check = CheckSubscriberForm(f);
    ASSERT_TRUE(check.problem.has_value());
    EXPECT_EQ(check.cleaned.nume, "pop ion");
    // Street and persons come after the locality: left as typed.
    EXPECT_EQ(check.cleaned.strada, "  muresului  ");
    EXPECT_EQ(check.cleaned.persons100, 250);
}

} // namespace
} // namespace brendok

namespace brendok {
namespace {

// Up to 20 persons are accepted silently and 21 is the first number asked about. This is a
// question and not a refusal, so large households can still be saved.
TEST(SubscriberForm, ManyPersonsAreAskedAbout) {
    const std::pair<int, const char*> cases[] = {
        {0, nullptr},
        {20, nullptr},
        {21, "Numarul de persoane (21) pare prea mare. Salvam?"},
        {260, "Numarul de persoane (260) pare prea mare. Salvam?"},
    };
    for (const auto& [persons, question] : cases) {
        SCOPED_TRACE(persons);
        Subscriber r;
        r.nrpers = persons;
        // A null pointer in the table stands for no question. It has to be turned into an empty
        // optional here, since a std::string must not be built from a null pointer.
        EXPECT_EQ(PersonsQuestion(r),
                  question ? std::optional<std::string>(question) : std::nullopt);
    }
}

// The second argument is the id of the record being changed, 0 for a new one, and keeps a
// subscriber from clashing with himself. Only active holders count, by the same rule as the
// register filter: an entry date, and no leaving day before today.
TEST(SubscriberForm, ACodeHeldByAnotherActiveSubscriberIsAskedAbout) {
    const int today = DayNumber(2024, 3, 15);
    Subscriber holder;
    holder.idab = RecordId(7);
    holder.nume = "POP ION";
    holder.cnp = "1800101080011";
    holder.loc = "ARAD";
    holder.strada = "MARE";
    holder.nr = "3";
    holder.datain = DayNumber(2020, 1, 1);
    Subscriber typed;
    typed.cnp = holder.cnp;
    // The text is put together from the holder's code, name and address, so the user can tell who
    // already has the code.
    const std::string asked = "CNP/CUI 1800101080011 este deja al abonatului activ POP ION "
                              "(ARAD, MARE 3). Salvam?";

    EXPECT_EQ(SharedCodeQuestion(typed, RecordId(0), {holder}, today), asked);
    // Changing the holder itself asks nothing.
    EXPECT_EQ(SharedCodeQuestion(typed, RecordId(7), {holder}, today), std::nullopt);
    // Gone before today, or never entered: no longer a subscriber to mix up with.
    Subscriber gone = holder;
    gone.dataout = today - 1;
    EXPECT_EQ(SharedCodeQuestion(typed, RecordId(0), {gone}, today), std::nullopt);
    Subscriber leavesToday = holder;
    // Someone leaving today is still active for the whole day, so the question is asked; one day
    // earlier it is not.
    leavesToday.dataout = today;
    EXPECT_EQ(SharedCodeQuestion(typed, RecordId(0), {leavesToday}, today), asked);
    Subscriber neverIn = holder;
    neverIn.datain = 0;
    EXPECT_EQ(SharedCodeQuestion(typed, RecordId(0), {neverIn}, today), std::nullopt);
    // The active one is named even after a former holder.
    EXPECT_EQ(SharedCodeQuestion(typed, RecordId(0), {gone, holder}, today), asked);
    // No code, nothing shared.
    Subscriber blank = holder;
    // Two empty codes are equal as text, so without a rule for blanks each subscriber without a
    // code would seem to share it with the others.
    blank.cnp.clear();
    EXPECT_EQ(SharedCodeQuestion(Subscriber{}, RecordId(0), {blank}, today), std::nullopt);
}

} // namespace
} // namespace brendok
