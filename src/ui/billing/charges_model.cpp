#include "ui/billing/charges_model.h"

#include "ui/widget_text.h"

namespace brendok {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCenter = Qt::AlignCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

using R = ChargeRow;

ListColumn<R> Column(const char* title, const char* field, std::function<QString(const R&)> text,
                     Qt::Alignment alignment = kCenter) {
    return {QString::fromLatin1(title), QString::fromLatin1(field), std::move(text), alignment};
}

QString Number(int value) {
    return QString::number(value);
}

// In the order of ChargesModel::Column.
std::vector<ListColumn<R>> ChargeColumns() {
    return {
        Column("Lunar", "ABONAMENT", [](const R& r) { return r.perluni >= 1 ? "X" : ""; }),
        Column("Oprit", "OPRIT", [](const R& r) { return r.stoppedPeriodic() ? "X" : ""; }),
        Column(
            "Denumire cont", "DENUM", [](const R& r) { return Q(r.denum); }, kLeft),
        Column(
            "Suma (lei)", "RATA", [](const R& r) { return Q(r.rata.fixed2()); }, kRight),
        Column("Nr. pers.", "PEPERS", [](const R& r) { return Q(r.pepers); }),
        Column(
            "Minim", "MINPERS", [](const R& r) { return Number(r.minpers); }, kRight),
        Column(
            "Maxim", "MAXPERS", [](const R& r) { return Number(r.maxpers); }, kRight),
        Column("Pret fix", "PRETFIX", [](const R& r) { return Q(r.pretfix); }),
        Column(
            "Ziua impunerii", "ZIUAIMP", [](const R& r) { return Number(r.ziuaimp); }, kRight),
        Column(
            "Perioada luni", "PERLUNI", [](const R& r) { return Number(r.perluni); }, kRight),
        Column(
            "%", "PENAL", [](const R& r) { return Q(r.penalPercent().text()); }, kRight),
        Column("Pe", "PENALPE", [](const R& r) { return Q(r.penalpe); }),
        Column("Incepand cu", "PENALDELAP", [](const R& r) { return Q(r.penaldelap); }),
        Column(
            "Numarul", "PENALDELA", [](const R& r) { return Number(r.penaldela); }, kRight),
        Column("In limita soldului", "MAXSOLD", [](const R& r) { return Q(r.maxsold); }),
        Column("De la data", "DATASTARTS", [](const R& r) { return Q(r.startText()); }),
        Column("Pana la data", "DATASTOPS", [](const R& r) { return Q(r.stopText()); }),
    };
}

} // namespace

ChargesModel::ChargesModel(QObject* parent) : ListModel<ChargeRow>(ChargeColumns(), parent) {}

} // namespace brendok
