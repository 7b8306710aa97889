// The county list.
#include "store/admin_settings.h"

namespace brendok {

// Turns the stored county position into a name. The position is an index into this list, 0 for
// ALBA up to 41 for BUCURESTI, so sorting it or inserting a name would change the county of saved
// settings. The list is not strictly alphabetical.
const std::vector<std::string>& Counties() {
    static const std::vector<std::string> counties = {
        "ALBA",     "ARAD",      "ARGES",     "BACAU",     "BIHOR",         "BISTRITA-NASAUD",
        "BOTOSANI", "BRASOV",    "BRAILA",    "BUZAU",     "CARAS-SEVERIN", "CALARASI",
        "CLUJ",     "CONSTANTA", "COVASNA",   "DAMBOVITA", "DOLJ",          "GALATI",
        "GIURGIU",  "GORJ",      "HARGHITA",  "HUNEDOARA", "IALOMITA",      "IASI",
        "ILFOV",    "MARAMURES", "MEHEDINTI", "MURES",     "NEAMT",         "OLT",
        "PRAHOVA",  "SATU-MARE", "SALAJ",     "SIBIU",     "SUCEAVA",       "TELEORMAN",
        "TIMIS",    "TULCEA",    "VASLUI",    "VALCEA",    "VRANCEA",       "BUCURESTI"};
    return counties;
}

std::string CountyName(const AdminSettings& admin) {
    const auto& counties = Counties();
    // The sign is tested before the cast, since a negative position would become a huge index.
    return admin.county >= 0 && admin.county < static_cast<int>(counties.size())
               ? counties[static_cast<std::size_t>(admin.county)]
               : std::string();
}

} // namespace brendok
