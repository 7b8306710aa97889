// The letters of a campaign: one document holding every act's letter, each on a page of its
// own, in the order the acts were issued (the postal round's), filled from the kind's template.
#pragma once

#include "enforcement/campaigns.h"
#include "store/progress.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace brendok {

class Workspace;
struct ActRow;
struct AdminSettings;

// Throws UserMessage naming the template when the kind's template is missing, cannot be read,
// or has no body to fill (nothing after its header). Called before a campaign writes anything.
void CheckLetterTemplate(const Workspace& ws, CampaignKind kind);

// The notice a summons follows: the subscriber's latest notice dated on or before it (by date,
// then by IDURM).
std::optional<ActRow> NoticeBefore(Workspace& ws, const ActRow& summons);

// Writes the letters of `acts` (all of one kind) to `dest` as one RTF document: the template's
// header once, then each act's letter, a summons with the notice it follows. The template is
// read once for the whole run. Throws UserMessage naming the template as CheckLetterTemplate
// does, and StoreError when `dest` cannot be written; `dest` is then removed rather than left
// with part of the letters. Without acts nothing is written.
void WriteCampaignLetters(Workspace& ws, const AdminSettings& admin,
                          const std::vector<ActRow>& acts, const std::filesystem::path& dest,
                          const PassProgress* progress = nullptr);

} // namespace brendok
