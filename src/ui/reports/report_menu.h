// The items of the main window's "Rapoarte" menu: each asks what it needs (a period, a year),
// makes its report with the progress pop-up showing, and opens the workbook.
#pragma once

#include "ui/app_context.h"

namespace brendok {

void ShowSubscriberList(AppContext& ctx);           // "Lista Abonati - Numar de persoane"
void ShowCollectionsBordereau(AppContext& ctx);     // "Borderou Incasari"
void ShowBalance(AppContext& ctx);                  // "Bilant analitic/sintetic"
void ShowActSummary(AppContext& ctx, bool notices); // "Centralizator Instiintari/Somatii"
void ShowCollectionsByYear(AppContext& ctx);        // "Centralizator incasari pe ani"

} // namespace brendok
