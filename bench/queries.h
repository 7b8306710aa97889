// The statements the cases time, shared by the cases and the query-plan listing.
#pragma once

namespace brendok::bench {

inline constexpr const char* kOpenSumByIdab =
    "SELECT IDAB, SUM(SOLD) FROM Debite WHERE SOLD<>0 GROUP BY IDAB";
inline constexpr const char* kOpenJoinByNume =
    "SELECT a.IDAB, a.NUME, SUM(d.SOLD) FROM Abonat a JOIN Debite d ON d.IDAB = a.IDAB "
    "WHERE d.SOLD <> 0 GROUP BY a.IDAB, a.NUME ORDER BY a.NUME";
inline constexpr const char* kDebitById = "SELECT * FROM Debite WHERE IDDEB = ?";
inline constexpr const char* kOpenBySubscriber =
    "SELECT * FROM Debite WHERE IDAB = ? AND SOLD <> 0";
inline constexpr const char* kUpdateSold = "UPDATE Debite SET SOLD = ? WHERE IDDEB = ?";

} // namespace brendok::bench
