// The spreadsheet templates built into the program (resources/templates writes them at build
// time): the pristine copies the data folder's templates are written from and restored to.
#pragma once

#include <string_view>

namespace brendok {

// The .xlsx bytes of the template of that name ("ModelChitanta", "RegCasa"); empty for a name
// the program does not carry. The bytes live as long as the program.
std::string_view CarriedTemplate(std::string_view name);

} // namespace brendok
