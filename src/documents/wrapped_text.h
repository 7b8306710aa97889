// How tall a cell that wraps its text prints. A workbook keeps no such height: the program that
// opens it works it out, and LibreOffice does not when it reads an .xlsx, so a wrapped line of
// a filled template would print over the rows below it. The papers set the heights themselves,
// from this estimate, which errs on the tall side: a row a little too tall is harmless, text cut
// off is not.
#pragma once

#include <string_view>

namespace brendok {

// A line of the sheet's default font, in points.
inline constexpr double kSheetLineHeight = 15;

// How wide a line of a column `width` characters wide (the width the sheet gives, in digits of
// the default font) is, less the cell's padding, in digits.
double LineWidth(double columnWidth);

// The lines `text` takes on lines `lineWidth` digits wide: words go on a line while they fit,
// a longer word is cut; at least one. Letters count by their width in the default font, taken
// a little wide.
int WrappedLines(std::string_view text, double lineWidth);

} // namespace brendok
