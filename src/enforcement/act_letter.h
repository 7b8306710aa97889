// The printed form of an enforcement act: the kind's RTF template of the data folder filled
// with the act as recorded and the unit's own name, county and locality.
#pragma once

#include "store/act_row.h"

#include <filesystem>
#include <optional>

namespace brendok {

class RtfDocument;
class Workspace;
using Act = ActRow; // as enforcement/acts.h has it
struct AdminSettings;

inline constexpr const char* kNoticeTemplateFile = "Instiintare.rtf";
inline constexpr const char* kSummonsTemplateFile = "SomTit.rtf";

// The data folder's template for the kind of act (the file as it is named there, letter case
// aside; the usual name when it is missing).
std::filesystem::path ActTemplatePath(const Workspace& ws, const Act& act);

// The fields of an act's letter, in the order the templates were written for: the fifteen of
// the act and its subscriber, the day the act was received ("[DATA]", on the confirmation slip;
// a dotted blank while unknown) and, for a summons, the notice it follows ("[NRINST]",
// "[DATAINST]", "[PRIMINST]"; dotted blanks without one).
void AddActFields(RtfDocument& rtf, const AdminSettings& admin, const Act& act,
                  const std::optional<Act>& notice = std::nullopt);

// Writes the filled letter of the act to `dest`, a summons with the notice it follows. Throws
// StoreError naming the template when it is missing or cannot be used, or when `dest` cannot be
// written; the act stays as it is.
void WriteActLetter(Workspace& ws, const AdminSettings& admin, const Act& act,
                    const std::filesystem::path& dest);

} // namespace brendok
