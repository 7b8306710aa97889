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

// The notice a summons follows: the subscriber's latest notice dated on or before it.
std::optional<ActRow> NoticeBefore(Workspace& ws, const ActRow& summons);

// Writes the letters of `acts` (all of one kind) to `dest` as one RTF document.
void WriteCampaignLetters(Workspace& ws, const AdminSettings& admin,
                          const std::vector<ActRow>& acts, const std::filesystem::path& dest,
                          const PassProgress* progress = nullptr);

} // namespace brendok
