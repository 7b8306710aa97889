// The workbooks of collection campaigns, filled into templates the program carries and saved
// as new workbooks in the Temp folder, whose paths they return.
#pragma once

#include "enforcement/campaigns.h"
#include "enforcement/case_status.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brendok {

class SpreadsheetExport;
class Workspace;
struct ActRow;

// "Registru de expediere": number, date, name, address and amount of each act, in the order
// the letters were printed, with the total.
std::filesystem::path PrintDispatchRegister(Workspace& ws, SpreadsheetExport& engine,
                                            const std::string& unitName,
                                            const std::vector<ActRow>& acts);

// The preview's list as the clerk sees it (those still ticked): name, address, debt,
// penalties, total.
std::filesystem::path PrintCampaignPreview(Workspace& ws, SpreadsheetExport& engine,
                                           const std::string& unitName,
                                           const CampaignPreview& preview,
                                           const std::vector<RecordId>& chosen);

// Where each case stands at `asOf`, one row per act.
std::filesystem::path PrintCaseStatuses(Workspace& ws, SpreadsheetExport& engine,
                                        const std::string& unitName,
                                        const std::vector<CaseStatus>& statuses, int asOf);

} // namespace brendok
