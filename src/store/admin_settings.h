// The values of the administration window that the rest of the program reads: the unit's
// name, locality and county, the PDF option of receipts, and the two folders.
#pragma once

#include <string>
#include <vector>

namespace brendok {

struct AdminSettings {
    std::string unitName;             // UNITATE
    std::string locality;             // LOCALIT
    int county = 0;                   // JUDET, position in Counties()
    bool receiptsAsPdf = false;       // CHITPDF "DA"
    std::string autoSaveFolder = "-"; // CALESALVARI; "-" when switched off
    std::string serverFolder = "-";   // Local.set SERVER; "-" when working locally
};

// The 42 counties in the order their position is stored.
const std::vector<std::string>& Counties();

// The name of the county the settings hold; empty for a position outside the list.
std::string CountyName(const AdminSettings& admin);

} // namespace brendok
