// The document templates built into the program: the spreadsheets resources/templates writes at
// build time and the letters of resources/rtf. They are the pristine copies the data folder's
// templates are written from and restored to.
#pragma once

#include <string_view>

namespace brendok {

// The bytes of the template of that name: an .xlsx workbook ("ModelChitanta", "RegCasa") or an
// .rtf letter ("Instiintare", "SomTit", code page 1250 with CR LF lines); empty for a name the
// program does not carry. The bytes live as long as the program.
std::string_view CarriedTemplate(std::string_view name);

} // namespace brendok
