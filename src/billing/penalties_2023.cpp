// Start-up rule for the 2023 settlement debits.
#include "billing/penalties_2023.h"

#include "store/calendar.h"
#include "store/settings.h"
#include "store/workspace.h"

namespace brendok {

long long ExpirePenalties2023(Workspace& ws, const std::string& idcon) {
    const int today = ws.clock().today();
    if (today <= DayNumber(2024, 11, 29))
        return ws.db().exec("UPDATE Debite SET DATADEB = ? WHERE IDCON = ? AND SOLD > 0",
                            {today, idcon});
    if (ReadDataSetting(ws, "CONST", "FaraPen2023") == "X")
        return 0;
    WriteDataSetting(ws, "CONST", "FaraPen2023", "X");
    return ws.db().exec("DELETE FROM Debite WHERE IDCON = ? AND SOLD > 0 AND SOLD = RATA", {idcon});
}

} // namespace brendok
