/*
 * Describes how a ChargeRow is shown in a grid: for each column a title, a field name, a function
 * that makes the cell text, and an alignment. The list is built when a model is constructed and
 * handed to the ListModel base. The cell texts are worked out from the row by these functions.
 */
#include "ui/billing/charges_model.h"

#include "ui/widget_text.h"

namespace brendok {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCenter = Qt::AlignCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

using R = ChargeRow;

// Title and field name are read as Latin-1, so a character outside that set would come out wrong.
// Columns are centred unless an alignment is given.
ListColumn<R> Column(const char* title, const char* field, std::function<QString(const R&)> text,
                     Qt::Alignment alignment = kCenter) {
    return {QString::fromLatin1(title), QString::fromLatin1(field), std::move(text), alignment};
}

QString Number(int value) {
    return QString::number(value);
}

// In the order of ChargesModel::Column.
std::vector<ListColumn<R>> ChargeColumns() {
    // The position in this list is the column number: Denum is 2 in the enum and third here.
    // Adding or moving a column means changing both, or the window sizes and groups the wrong
    // ones. The flag columns show X or nothing: periodMonths 1 gives X, 0 gives an empty cell.
    return {
        Column("Lunar", "ABONAMENT", [](const R& r) { return r.periodMonths >= 1 ? "X" : ""; }),
        Column("Oprit", "OPRIT", [](const R& r) { return r.stoppedPeriodic() ? "X" : ""; }),
        Column(
            "Denumire cont", "DENUM", [](const R& r) { return Q(r.name); }, kLeft),
        Column(
            "Suma (lei)", "RATA", [](const R& r) { return Q(r.amount.fixed2()); }, kRight),
        Column("Nr. pers.", "PEPERS", [](const R& r) { return Q(r.personsBandSet); }),
        Column(
            "Minim", "MINPERS", [](const R& r) { return Number(r.minPersons); }, kRight),
        Column(
            "Maxim", "MAXPERS", [](const R& r) { return Number(r.maxPersons); }, kRight),
        Column("Pret fix", "PRETFIX", [](const R& r) { return Q(r.fixedPrice); }),
        Column(
            "Ziua impunerii", "ZIUAIMP", [](const R& r) { return Number(r.billingDay); }, kRight),
        Column(
            "Perioada luni", "PERLUNI", [](const R& r) { return Number(r.periodMonths); }, kRight),
        Column(
            "%", "PENAL", [](const R& r) { return Q(r.penaltyPercentOrZero().text()); }, kRight),
        Column("Pe", "PENALPE", [](const R& r) { return Q(r.penaltyPer); }),
        Column("Incepand cu", "PENALDELAP", [](const R& r) { return Q(r.penaltyDelayUnit); }),
        Column(
            "Numarul", "PENALDELA", [](const R& r) { return Number(r.penaltyDelay); }, kRight),
        Column("In limita soldului", "MAXSOLD", [](const R& r) { return Q(r.penaltyCapped); }),
        Column("De la data", "DATASTARTS", [](const R& r) { return Q(r.startText()); }),
        Column("Pana la data", "DATASTOPS", [](const R& r) { return Q(r.stopText()); }),
    };
}

} // namespace

ChargesModel::ChargesModel(QObject* parent) : ListModel<ChargeRow>(ChargeColumns(), parent) {}

} // namespace brendok
