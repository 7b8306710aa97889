/*
 * Works out what a review line means and puts it into words and totals. The clerk's flags and the
 * plan's outcome meet in subscriber(); toRecord() and unmatched() build on it, and the state
 * caption, the total and the summary build on those two. Nothing is cached: a changed flag shows
 * up at the next call, so the window only has to show its lines again after a decision.
 */
#include "ui/bank/review_lines.h"

#include "store/calendar.h"
#include "ui/widget_text.h"

namespace brendok {

namespace {

// Only a credit the plan leaves open (proposed, or without a subscriber) can still be
// recorded; one imported before, a duplicate or a debit never.
bool Open(const ImportedCredit& c) {
    return c.outcome == CreditOutcome::Recorded || c.outcome == CreditOutcome::Unmatched;
}

} // namespace

RecordId ReviewLine::subscriber() const {
    // Checked before the pick and the match, so a credit left for later has no subscriber even
    // when the matching proposed one.
    if (later)
        return {};
    if (picked)
        return chosen;
    // An ambiguous match counts as nobody, whatever subscriber it carries; the clerk has to pick
    // one before the credit can be recorded.
    return credit.match.rule == MatchRule::Ambiguous ? RecordId() : credit.match.subscriber;
}

bool ReviewLine::toRecord() const {
    return Open(credit) && !subscriber().isBlank();
}

// A credit the collection's rules refused is the clerk's to settle by hand, like one without a
// subscriber.
bool ReviewLine::unmatched() const {
    return (Open(credit) && subscriber().isBlank()) || credit.outcome == CreditOutcome::Refused;
}

QString RuleCaption(MatchRule rule) {
    switch (rule) {
    case MatchRule::PersonalCode:
        return "CNP";
    case MatchRule::RollOrContract:
        return "ROL/contract";
    case MatchRule::ConfirmedIban:
        return "IBAN confirmat";
    case MatchRule::Name:
        return "nume";
    case MatchRule::Ambiguous:
        return "ambiguu";
    case MatchRule::None:
        break;
    }
    return {};
}

QString StateCaption(const ReviewLine& line) {
    switch (line.credit.outcome) {
    case CreditOutcome::AlreadyImported:
        return "inregistrat deja";
    case CreditOutcome::NotACandidate:
        return "nu se inregistreaza";
    case CreditOutcome::Duplicate:
        return "dublura";
    case CreditOutcome::Refused:
        return "nepotrivit";
    case CreditOutcome::Recorded:
    case CreditOutcome::Unmatched:
        break;
    }
    // For these two outcomes the clerk's decision settles the caption: a credit planned as
    // Unmatched reads "de inregistrat" once a subscriber is picked, and one planned as Recorded
    // reads "nepotrivit" once it is left for later.
    return line.toRecord() ? "de inregistrat" : "nepotrivit";
}

std::vector<ListColumn<ReviewLine>> ReviewColumns() {
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {"Data", "DATA", [](const ReviewLine& l) { return Q(DateText(l.credit.entry.bookingDay)); },
         left, 10},
        {"Suma", "SUMA", [](const ReviewLine& l) { return Q(l.credit.entry.amount.fixed2()); },
         right, 10},
        {"Platitor", "PLATITOR", [](const ReviewLine& l) { return Q(l.credit.entry.payerName); },
         left, 18},
        {"IBAN platitor", "IBAN", [](const ReviewLine& l) { return Q(l.credit.entry.payerIban); },
         left, 16},
        {"Detalii", "DETALII", [](const ReviewLine& l) { return Q(l.credit.entry.details); }, left,
         20},
        {"Abonat", "ABONAT",
         [](const ReviewLine& l) {
             // Same precedence as subscriber(), so the name shown is that of the subscriber the
             // credit would go to.
             if (l.later)
                 return QString();
             return Q(l.picked ? l.chosenName : l.proposedName);
         },
         left, 16},
        {"Regula", "REGULA", [](const ReviewLine& l) { return RuleCaption(l.credit.match.rule); },
         left, 8},
        {"Stare", "STARE", [](const ReviewLine& l) { return StateCaption(l); }, left, 12},
    };
}

std::vector<ClerkChoice> ClerkChoices(const std::vector<ReviewLine>& lines) {
    std::vector<ClerkChoice> choices;
    for (const ReviewLine& l : lines)
        if (l.later)
            choices.push_back({l.index, RecordId()});
        else if (l.picked)
            choices.push_back({l.index, l.chosen});
    return choices;
}

RecordTotal TotalToRecord(const std::vector<ReviewLine>& lines) {
    RecordTotal total;
    for (const ReviewLine& l : lines)
        if (l.toRecord()) {
            ++total.count;
            total.sum += l.credit.entry.amount;
        }
    return total;
}

// The counts need not add up: a duplicate credit is counted among the credits but in none of the
// other figures, and a debit is in none at all.
QString SummaryText(const std::vector<ReviewLine>& lines) {
    int credits = 0, unmatched = 0, already = 0;
    for (const ReviewLine& l : lines) {
        credits += l.credit.entry.credit ? 1 : 0;
        unmatched += l.unmatched() ? 1 : 0;
        already += l.credit.outcome == CreditOutcome::AlreadyImported ? 1 : 0;
    }
    const RecordTotal total = TotalToRecord(lines);
    return QString("%1 credite: %2 de inregistrat (%3 lei), %4 nepotrivite, %5 inregistrate deja")
        .arg(credits)
        .arg(total.count)
        .arg(Q(total.sum.fixed2()))
        .arg(unmatched)
        .arg(already);
}

} // namespace brendok
