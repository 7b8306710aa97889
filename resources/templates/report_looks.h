// How the reports' cells look: one title, one table style, so the papers the office files
// read as one set.
#pragma once

#include "template_book.h"

namespace brendok::templates {

inline const Look kReportBold{.bold = true};
inline const Look kReportTitle{.bold = true, .align = LXW_ALIGN_CENTER, .fontSize = 14};
inline const Look kReportCentred{.align = LXW_ALIGN_CENTER};
inline const Look kReportHeader{
    .bold = true, .border = true, .align = LXW_ALIGN_CENTER, .wrap = true};
inline const Look kReportCell{.border = true};
// A name or a street that may not fit its column: it wraps and the row grows, rather than be cut
// off by the next cell.
inline const Look kReportWrapped{.border = true, .wrap = true};
// A running number or a count of persons.
inline const Look kReportCount{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
inline const Look kReportCode{.border = true, .numFormat = "0"};
inline const Look kReportDate{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "dd.mm.yyyy"};
// Amounts keep their bani: a paper that rounds 7.50 lei to 8 lists sums nobody paid, and its
// totals no longer add up.
inline const Look kReportSum{.border = true, .numFormat = "0.00"};
inline const Look kReportTotalText{.bold = true, .border = true};
inline const Look kReportTotalCount{
    .bold = true, .border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
inline const Look kReportTotal{.bold = true, .border = true, .numFormat = "0.00"};

} // namespace brendok::templates
