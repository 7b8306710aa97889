/*
 * Supplies the column lists and header bands from which the grids of subscribers, subscriptions,
 * debits and documents are built. A column joins a title and a field name to a function that turns
 * one row into display text, with an alignment and a width in characters. Bands point at columns
 * by zero-based position, both ends included, so adding, removing or moving a column means
 * renumbering the bands that follow it. Apart from the day held by the subscribers' first column,
 * the text functions depend on the row alone.
 */
#include "ui/subscribers/register_columns.h"

#include "store/calendar.h"
#include "ui/widget_text.h"

namespace brendok {

namespace {

// AlignRight and AlignLeft say nothing about height, so AlignVCenter is added to them; Qt's
// AlignCenter already covers both directions.
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCenter = Qt::AlignCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

QString Date(int day) {
    return Q(RegisterDate(day));
}

// A date column that shows "-" for 0 (any real day number is far above it).
QString DateOrDash(int day) {
    return day != 0 ? Q(DateText(day)) : QStringLiteral("-");
}

// Row appears in no parameter, so each call has to name it, as in Column<R>(...), while Text is
// deduced from the lambda. A call that gives neither alignment nor width gets a left-aligned
// column of 8 characters.
template <class Row, class Text>
ListColumn<Row> Column(const char* title, const char* field, Text text,
                       Qt::Alignment alignment = kLeft, int characters = 8) {
    return {QString::fromUtf8(title), QString::fromLatin1(field), text, alignment, characters};
}

} // namespace

std::vector<ListColumn<SubscriberRef>> SubscriberColumns(int today) {
    using R = SubscriberRef;
    // A departure still to come leaves the subscriber active until that day.
    const auto stopped = [today](R s) {
        // HasDate is asked first, so a day it rejects is not taken for a past one merely because
        // its number is small. The leaving day itself counts: with today at 45000, a dataout of
        // 45000 gives "X" and 45001 gives an empty cell.
        return HasDate(s->dataout) && s->dataout <= today ? "X" : "";
    };
    // Positions run from 0 to 13. The window makes column 1, the name, current when it selects a
    // row, and sorts by the field name of the column clicked. The two columns titled "Numar" are
    // told apart by their fields and by the band above them.
    return {
        Column<R>("Oprit", "INACTIV", stopped, kCenter, 4),
        Column<R>(
            "Nume si prenume", "NUME", [](R s) { return Q(s->nume); }, kLeft, 28),
        Column<R>(
            "Tip PF", "TIPPF", [](R s) { return Q(s->tippf); }, kCenter, 4),
        Column<R>(
            "CNP/CUI", "CNP", [](R s) { return Q(s->cnp); }, kLeft, 13),
        Column<R>(
            "ROL", "ROL", [](R s) { return Q(s->rol); }, kLeft, 7),
        Column<R>(
            "Nr. pers.", "NRPERS", [](R s) { return QString::number(s->nrpers); }, kRight, 6),
        Column<R>(
            "Scutit pana la", "DATASCUTS", [](R s) { return Date(s->datascut); }, kCenter, 10),
        Column<R>(
            "Localitatea", "LOC", [](R s) { return Q(s->loc); }, kLeft, 18),
        Column<R>(
            "Strada", "STRADA", [](R s) { return Q(s->strada); }, kLeft, 24),
        Column<R>(
            "Numar", "NR", [](R s) { return Q(s->nr); }, kLeft, 8),
        Column<R>(
            "De la data", "DATAINS", [](R s) { return Date(s->datain); }, kCenter, 10),
        Column<R>(
            "Pana la data", "DATAOUTS", [](R s) { return Date(s->dataout); }, kCenter, 10),
        Column<R>(
            "Numar", "NRCON", [](R s) { return Q(s->nrcon); }, kLeft, 8),
        Column<R>(
            "Din data", "DATACONS", [](R s) { return Date(s->datacon); }, kCenter, 10),
    };
}

std::vector<HeaderBand> SubscriberBands() {
    // Columns 7 to 9 are the locality, street and number, 10 and 11 the dates in and out, 12 and
    // 13 the contract's number and date. Columns 0 to 6 have no band.
    return {{"Adresa", 7, 9}, {"In evidenta", 10, 11}, {"Contract", 12, 13}};
}

std::vector<ListColumn<RegisterSubscription>> SubscriptionColumns() {
    using R = RegisterSubscription;
    // Positions run from 0 to 12. "Oprit" here looks only at whether a stop day is set and
    // compares it with no date, unlike the subscribers' column of the same title.
    return {
        Column<R>(
            "Denumire", "DENUM", [](const R& s) { return Q(s.name); }, kLeft, 30),
        Column<R>(
            "Oprit", "OPRIT", [](const R& s) { return s.stopDay != 0 ? "X" : ""; }, kCenter, 4),
        Column<R>(
            "De la", "DATASTARTS", [](const R& s) { return DateOrDash(s.startDay); }, kCenter, 10),
        Column<R>(
            "Pana la", "DATASTOPS", [](const R& s) { return DateOrDash(s.stopDay); }, kCenter, 10),
        Column<R>(
            "Suma -lei-", "RATA", [](const R& s) { return Q(s.amount.fixed2()); }, kRight, 8),
        Column<R>(
            "%", "PENAL", [](const R& s) { return Q(s.penaltyPercentOrZero().text()); }, kRight, 4),
        Column<R>(
            "pe", "PENALPE", [](const R& s) { return Q(s.penaltyPer); }, kCenter, 4),
        Column<R>(
            "in. lim. soldului", "MAXSOLD", [](const R& s) { return Q(s.penaltyCapped); }, kCenter,
            12),
        Column<R>(
            "-", "PENALDELAP", [](const R& s) { return Q(s.penaltyDelayUnit); }, kCenter, 5),
        Column<R>(
            "-", "PENALDELA", [](const R& s) { return QString::number(s.penaltyDelay); }, kRight,
            4),
        Column<R>(
            "Ultima luna debitata", "LUNAADDS",
            [](const R& s) { return Q(MonthText(s.lastBilledMonth)); }, kCenter, 16),
        Column<R>(
            "In ziua de", "ZIUAIMP", [](const R& s) { return QString::number(s.billingDay); },
            kRight, 8),
        Column<R>(
            "Perioada -luni-", "PERLUNI",
            [](const R& s) { return QString::number(s.periodMonths); }, kRight, 12),
    };
}

std::vector<HeaderBand> SubscriptionBands() {
    // Columns 8 and 9 are both titled "-", so this band is the only heading that explains them.
    // Columns 0, 1 and 4 stand outside the bands.
    return {{"Activ in perioada", 2, 3},
            {"Penalitati", 5, 7},
            {"incepand cu", 8, 9},
            {"Debitare automata", 10, 12}};
}

std::vector<ListColumn<RegisterDebit>> DebitColumns() {
    using R = RegisterDebit;
    // The name has to stay at position 1, because buildDebitsPanel stretches that section by its
    // number.
    return {
        Column<R>(
            "Data", "DATADEBS", [](const R& d) { return Q(DateText(d.day)); }, kCenter, 10),
        Column<R>(
            "Denumire", "DENUM", [](const R& d) { return Q(d.name); }, kLeft, 38),
        Column<R>(
            "Suma", "RATA", [](const R& d) { return Q(d.amount.fixed2()); }, kRight, 8),
        Column<R>(
            "Rest", "SOLD", [](const R& d) { return Q(d.balance.fixed2()); }, kRight, 8),
    };
}

std::vector<ListColumn<RegisterDocument>> DocumentColumns() {
    using R = RegisterDocument;
    // No bands go with these columns, so their order can change without any renumbering. The
    // document number is text, yet it is aligned right as the amounts are.
    return {
        Column<R>(
            "Anulat", "ANULAT", [](const R& d) { return Q(d.cancelled); }, kCenter, 5),
        Column<R>(
            "Document", "DOCJUS", [](const R& d) { return Q(d.kind); }, kLeft, 12),
        Column<R>(
            "Seria", "DOCSERIA", [](const R& d) { return Q(d.series); }, kLeft, 8),
        Column<R>(
            "Numar", "DOCNR", [](const R& d) { return Q(d.number); }, kRight, 7),
        Column<R>(
            "Din data", "DOCDATAS", [](const R& d) { return Q(DateText(d.day)); }, kCenter, 10),
        Column<R>(
            "Incasat", "INCASAT", [](const R& d) { return Q(d.collected.fixed2()); }, kRight, 8),
        Column<R>(
            "Platit", "PLATIT", [](const R& d) { return Q(d.paid.fixed2()); }, kRight, 8),
        Column<R>(
            "Reprezentand", "REPREZ", [](const R& d) { return Q(d.representative); }, kLeft, 30),
    };
}

} // namespace brendok
