// Enforcement acts of a subscriber: payment notices and summonses (which are also the
// enforcement titles), each recorded in Urmarire with the subscriber's identification and the
// amounts owed at the time, and numbered per kind of act in the data settings file.
#pragma once

#include "store/act_row.h"
#include "store/money.h"
#include "store/record_id.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

class Workspace;
struct Subscriber;

inline constexpr const char* kNoticeAct = "Instiintare de plata";
inline constexpr const char* kSummonsAct = "Somatie/Titlu executoriu";

// The two kinds, in the order the act dialog lists them.
const std::vector<std::string>& ActTypes();

// An act is its Urmarire row (a blank IDAB read as 0).
using Act = ActRow;

// The subscriber's acts by date, then number.
std::vector<Act> ActsOfSubscriber(Workspace& ws, RecordId idab);
std::optional<Act> ReadAct(Workspace& ws, RecordId idurm);

// The number proposed for the next act of that kind (1 when none was ever given).
std::string ProposedActNumber(const Workspace& ws, std::string_view type);

// What the act dialog holds when it is saved.
struct ActInput {
    std::string type;
    std::string number; // as typed, cleaned
    int day = 0;
    std::string name; // the subscriber's name as the window shows it
    Money debit, penal, total;
    // The number the dialog proposed, when it did: a proposal another workstation has used in
    // the meantime gives way to the next free number.
    std::string proposed = {};
};

// The message that refuses an act to a subscriber who owes nothing.
std::string NoDebtRefusal();

// Records a new act of `subscriber`: the kind's numbering moves on from the number given (to
// 1 when the number is not a number), the act takes the next IDURM, and the history notes it;
// all in one transaction. A number typed by hand is kept even when an act has it already (the
// office may reissue a number); the number proposed, when another workstation saved an act
// under it since, becomes the kind's next free number (ReadAct tells which). Returns the new
// IDURM.
RecordId AddAct(Workspace& ws, const Subscriber& subscriber, const ActInput& act);

// Changes the kind, number and date of an act; its amounts and the subscriber's data stay as
// recorded, and no numbering moves. The history quotes act.name and act.total.
void ChangeAct(Workspace& ws, RecordId idurm, const ActInput& act);

// Deletes an act; the history quotes `name` and the act's recorded total. False when there is
// no such act.
bool DeleteAct(Workspace& ws, RecordId idurm, std::string_view name);

} // namespace brendok
