// The letters of a campaign's acts, written into one document in the run's own working folder
// and opened for printing: as RTF, or made into a PDF by LibreOffice when the clerk asks.
#pragma once

#include "store/act_row.h"
#include "ui/app_context.h"

#include <QString>
#include <vector>

namespace brendok {

// Failures are told through the prompter under `failure` ("Scrisorile nu au fost scrise").
void PrintCampaignLetters(AppContext& ctx, const std::vector<ActRow>& acts, bool asPdf,
                          const QString& failure);

} // namespace brendok
