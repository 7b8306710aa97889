// What the generated rows hold. Every value comes from a small generator seeded by the row's id,
// so any row can be rebuilt on its own and the data is the same on every machine.
#include "scale_data.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string>

namespace brendok::bench {

namespace {

// Enters the state of each generator, so a change alters the generated rows and calls for a new
// kDataVersion.
constexpr std::uint64_t kSeed = 0x0BDA2024;

// SplitMix64: tiny state, fixed output on every platform (unlike the std distributions).
class Rng {
public:
    // The stream number sits above bit 40, so for ids below 2^40 no two pairs of stream and id
    // share a starting state. Stream 1 gives the traits, 2 the rest of a subscriber and 3 a debit.
    Rng(std::uint64_t stream, std::uint64_t id) : m_state(kSeed ^ (stream << 40) ^ id) {}
    std::uint64_t next() {
        // The state moves on by a constant and only the copy `z` is mixed. Unsigned arithmetic
        // wraps round, which is defined behaviour.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be above zero, since it is the divisor.
    std::int64_t below(std::int64_t n) {
        return static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n));
    }
    template <class T, std::size_t N> const T& pick(const std::array<T, N>& a) {
        return a[static_cast<std::size_t>(below(N))];
    }

private:
    std::uint64_t m_state;
};

// Day numbers count from 1899-12-30, as the old program's dates do (2024-03-01 is 45352).
std::int64_t DayNumber(int y, int m, int d) {
    using namespace std::chrono;
    // Callers here pass days up to 28 at most, so the date exists in any month.
    const sys_days date{year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)}};
    // 1 January 2017, when the debits start, comes out as 42736.
    return (date - sys_days{year{1899} / December / 30}).count();
}

// Romanian letters with comma below: CP1250 stores them in their cedilla forms.
constexpr std::array<const char*, 32> kSurnames = {
    "POPESCU", "IONESCU", "POPA",   "RADU",       "DUMITRU",    "STAN",     "STOICA",  "GHEORGHE",
    "MATEI",   "CIOBANU", "ȘERBAN", "MUNTEANU",   "CONSTANTIN", "MOLDOVAN", "BĂLAN",   "NEAGU",
    "ȚURCANU", "FLOREA",  "DINU",   "MĂRGINEANU", "BRĂTIANU",   "CRĂCIUN",  "TĂNASE",  "PĂUN",
    "NIȚĂ",    "ILIE",    "ENACHE", "BÂRSAN",     "LUPU",       "VOICU",    "ZAHARIA", "ANGHEL"};
constexpr std::array<const char*, 24> kGivenNames = {
    "ION",        "MARIA",   "ANDREI",  "ELENA",     "GHEORGHE", "IOANA",
    "ȘTEFAN",     "ANA",     "MIHAI",   "CRISTINA",  "VASILE",   "ALEXANDRA",
    "CONSTANTIN", "MIHAELA", "DUMITRU", "GEORGIANA", "NICOLAE",  "LĂCRĂMIOARA",
    "FLORIN",     "ROXANA",  "AUREL",   "VIORICA",   "TUDOR",    "IRINA"};
constexpr std::array<const char*, 12> kCompanies = {
    "AGROCOM",        "CONSTRUCT INVEST", "TRANSPORT RAPID", "MOBILA ȘTEFĂNEȘTI",
    "PANIFICAȚIE",    "AUTO SERVICE",     "FARMACIA VIOLA",  "MAGAZIN MIXT",
    "TÂMPLĂRIA NOUĂ", "DIANA COM",        "ELECTRO SUD",     "IMPEX DUNĂREA"};
constexpr std::array<const char*, 8> kTowns = {"BRĂILA", "GALAȚI",    "BUZĂU", "FOCȘANI",
                                               "TECUCI", "ÎNSURĂȚEI", "IANCA", "FĂUREI"};
constexpr std::array<const char*, 16> kStreets = {
    "Str. Mihai Eminescu",   "Str. Ștefan cel Mare", "Bd. Unirii",        "Str. Călărașilor",
    "Str. Grivița",          "Bd. Independenței",    "Str. Pescăriei",    "Str. Țepeș Vodă",
    "Str. Florilor",         "Str. Morilor",         "Calea Galați",      "Str. Plantelor",
    "Str. Împăratul Traian", "Aleea Trandafirilor",  "Str. Dorobanților", "Str. Vadul Schelei"};
constexpr std::array<const char*, 6> kNotes = {
    "Contract reînnoit",          "Plătește la casierie",    "Nu are cutie poștală",
    "Solicită factură pe e-mail", "Imobil cu 2 apartamente", "Reclamație rezolvată"};

// The traits of a subscriber that its debits depend on: cheap to derive for every debit.
struct Traits {
    bool juridical;
    std::int64_t persons;
};

// Draws from a stream of its own, so SubscriberRow and DebitRow reach the same traits for an id
// without sharing anything, and extra draws in either leave the traits alone.
Traits TraitsOf(std::int64_t idab) {
    Rng rng(1, static_cast<std::uint64_t>(idab));
    // About one subscriber in ten is juridical; it counts as one person, while the others have 1
    // to 5.
    const bool juridical = rng.below(10) == 0;
    return {juridical, juridical ? 1 : 1 + rng.below(5)};
}

std::string Cnp(Rng& rng) {
    static constexpr int kWeights[12] = {2, 7, 9, 1, 4, 6, 3, 5, 8, 2, 7, 9};
    // The six numbers print as exactly 12 digits, because each range fits its field width; the
    // terminating zero makes 13.
    char digits[14];
    std::snprintf(digits, sizeof digits, "%d%02d%02d%02d%02d%03d",
                  static_cast<int>(1 + rng.below(2)), static_cast<int>(40 + rng.below(60)),
                  static_cast<int>(1 + rng.below(12)), static_cast<int>(1 + rng.below(28)),
                  static_cast<int>(9 + rng.below(9)), static_cast<int>(rng.below(1000)));
    int sum = 0;
    // Each digit is multiplied by the weight at its position, and the check digit is the sum's
    // remainder by 11, with 10 written as 1. A sum of 224 leaves 4 and gives '4'; a sum of 120
    // leaves 10 and gives '1'.
    for (int i = 0; i < 12; ++i)
        sum += (digits[i] - '0') * kWeights[i];
    const int check = sum % 11 == 10 ? 1 : sum % 11;
    return std::string(digits, 12) + static_cast<char>('0' + check);
}

} // namespace

// SubscriberRow returns its 16 values in this same order, matched by position alone. The widths
// also feed ExpectedDbfSize, so changing one makes an existing file fail the size check and be
// rebuilt.
std::vector<ColumnSpec> AbonatColumns() {
    return {{"IDAB", 'N', 10, 0},   {"TIPPF", 'C', 1, 0},    {"NUME", 'C', 68, 0},
            {"ROL", 'C', 9, 0},     {"CNP", 'C', 13, 0},     {"LOC", 'C', 32, 0},
            {"STRADA", 'C', 32, 0}, {"NR", 'C', 32, 0},      {"DATAIN", 'N', 6, 0},
            {"DATAOUT", 'N', 6, 0}, {"DATASCUT", 'N', 6, 0}, {"NRPERS", 'N', 6, 0},
            {"NRCON", 'C', 16, 0},  {"DATACON", 'N', 6, 0},  {"OBS", 'C', 200, 0},
            {"OBS2", 'C', 200, 0}};
}

// DebitRow follows this order with its 13 values, and InsertDebitSql takes its column list from
// here.
std::vector<ColumnSpec> DebiteColumns() {
    return {{"IDDEB", 'N', 10, 0}, {"IDSERV", 'N', 10, 0}, {"IDAB", 'N', 10, 0},
            {"IDCON", 'N', 10, 0}, {"DATADEB", 'N', 6, 0}, {"LUNADEB", 'N', 6, 0},
            {"DENUM", 'C', 60, 0}, {"RATA", 'N', 10, 2},   {"SOLD", 'N', 10, 2},
            {"PENAL", 'N', 6, 2},  {"PENALPE", 'C', 4, 0}, {"PENALDATA", 'N', 6, 0},
            {"MAXSOLD", 'C', 1, 0}};
}

std::string InsertDebitSql() {
    std::string sql = "INSERT INTO Debite (";
    std::string marks;
    for (const ColumnSpec& c : DebiteColumns()) {
        // `marks` is still empty at the first column, which is how both lists know to leave out
        // the leading comma; it must therefore be extended after this line.
        sql += (marks.empty() ? "" : ", ") + c.name;
        marks += marks.empty() ? "?" : ", ?";
    }
    return sql + ") VALUES (" + marks + ")";
}

std::vector<SqlValue> SubscriberRow(std::int64_t idab) {
    const Traits traits = TraitsOf(idab);
    Rng rng(2, static_cast<std::uint64_t>(idab));
    std::string name;
    std::string cnp;
    if (traits.juridical) {
        name = std::string("SC ") + rng.pick(kCompanies) + (rng.below(3) == 0 ? " SA" : " SRL");
        // Seven or eight digits after RO, at most 10 characters in a column of 13.
        cnp = "RO" + std::to_string(1'000'000 + rng.below(40'000'000));
    } else {
        name = std::string(rng.pick(kSurnames)) + " " + rng.pick(kGivenNames);
        // One person in four gets a second given name, which may repeat the first.
        if (rng.below(4) == 0)
            name += std::string(" ") + rng.pick(kGivenNames);
        cnp = Cnp(rng);
    }
    char rol[10];
    // Subscriber 77 becomes R000077. The six digits are a minimum width, and the buffer has room
    // for eight.
    std::snprintf(rol, sizeof rol, "R%06lld", static_cast<long long>(idab));
    std::string number = std::to_string(1 + rng.below(180));
    // One address in three gets a block and a flat, as in "17 bl. C5 ap. 42".
    if (rng.below(3) == 0)
        number += " bl. " + std::string(1, static_cast<char>('A' + rng.below(8))) +
                  std::to_string(1 + rng.below(12)) + " ap. " + std::to_string(1 + rng.below(60));
    // Falls between 2005 and 2016, so each subscriber has joined before the first debit month.
    const std::int64_t joined =
        DayNumber(2005 + static_cast<int>(rng.below(12)), 1 + static_cast<int>(rng.below(12)),
                  1 + static_cast<int>(rng.below(28)));
    // About one in fifty has left, 3,000 to 3,999 days after joining; 0 stands for no date.
    const std::int64_t left = rng.below(50) == 0 ? joined + 3000 + rng.below(1000) : 0;
    // The contract's year is drawn separately and need not be the year of joining, although
    // DATACON below repeats the joining date.
    const std::string contract = std::to_string(idab) + "/" + std::to_string(2005 + rng.below(12));
    const std::string note = rng.below(15) == 0 ? rng.pick(kNotes) : "";
    const std::string note2 = rng.below(60) == 0 ? "Verificat la teren" : "";
    return {idab,
            traits.juridical ? "J" : "F",
            name,
            rol,
            cnp,
            rng.pick(kTowns),
            rng.pick(kStreets),
            number,
            joined,
            left,
            std::int64_t{0},
            traits.persons,
            contract,
            joined,
            note,
            note2};
}

std::vector<SqlValue> DebitRow(std::int64_t iddeb) {
    // Ids start at 1. Debit 10,000 is subscriber 10,000 in month 0, and debit 10,001 is subscriber
    // 1 in month 1.
    const std::int64_t idab = (iddeb - 1) % kSubscribers + 1;
    const std::int64_t month = (iddeb - 1) / kSubscribers; // 0 is January 2017
    // Debit 1,000,000 has month 99: 99 / 12 is 8 and 99 % 12 is 3, which makes April 2025.
    const int y = 2017 + static_cast<int>(month / 12);
    const int m = 1 + static_cast<int>(month % 12);
    const Traits traits = TraitsOf(idab);
    Rng rng(3, static_cast<std::uint64_t>(iddeb));

    // The rate goes up with month 48, January 2021. Three persons pay 30.00 up to December 2020
    // and 37.50 after it.
    const std::int64_t perPerson = month < 48 ? 1000 : 1250; // bani
    // Juridical subscribers pay a flat 85, 90, 95 or 100 depending on their id, whatever the
    // month.
    const std::int64_t rate =
        traits.juridical ? 8500 + 500 * (idab % 4) : traits.persons * perPerson;
    // One debit in twenty is open, with its whole rate as SOLD; half of the open ones also carry a
    // penalty. The second draw is made only for an open debit.
    const bool open = rng.below(20) == 0;
    const bool penalised = open && rng.below(2) == 0;
    char title[64];
    std::snprintf(title, sizeof title, "%s - %02d.%d",
                  traits.juridical ? "Salubrizare agenți economici" : "Salubrizare", m, y);
    const std::int64_t billed = DayNumber(y, m, 1);
    // Amounts are kept as whole hundredths until this point. The penalty is a tenth of the rate,
    // so 3,750 gives 375 and is stored as 3.75, and PENALDATA is 60 days after the billing day.
    return {iddeb,
            traits.juridical ? std::int64_t{2} : std::int64_t{1},
            idab,
            100'000 + idab,
            billed,
            std::int64_t{y} * 100 + m,
            title,
            static_cast<double>(rate) / 100,
            open ? static_cast<double>(rate) / 100 : 0.0,
            penalised ? static_cast<double>(rate / 10) / 100 : 0.0,
            penalised ? "DA" : "NU",
            penalised ? billed + 60 : 0,
            "N"};
}

} // namespace brendok::bench
