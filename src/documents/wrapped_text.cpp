#include "documents/wrapped_text.h"

#include "text/code_page.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace brendok {

namespace {

// A character's width against a digit's in the sheets' default font (Calibri, or the metric
// twin LibreOffice uses), rounded up: capitals are wider, small letters and blanks narrower.
double CharacterWidth(char32_t c) {
    if (c == U' ')
        return 0.5;
    if ((c >= U'a' && c <= U'z') || c == U'ă' || c == U'â' || c == U'î' || c == U'ş' || c == U'ș' ||
        c == U'ţ' || c == U'ț')
        return 0.9;
    if ((c >= U'0' && c <= U'9') || c >= 0x80 || (c >= U'A' && c <= U'Z'))
        return c >= U'0' && c <= U'9' ? 1.0 : 1.15;
    return 0.7; // punctuation
}

double TextWidth(std::string_view text) {
    double width = 0;
    for (std::size_t pos = 0; pos < text.size();)
        width += CharacterWidth(NextCodePoint(text, pos));
    return width;
}

} // namespace

double LineWidth(double columnWidth) {
    // The cell's padding takes about a digit.
    return std::max(1.0, columnWidth - 1);
}

int WrappedLines(std::string_view text, double lineWidth) {
    const double space = CharacterWidth(U' ');
    int lines = 1;
    double onLine = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == '\n') {
            ++lines;
            onLine = 0;
            ++pos;
            continue;
        }
        if (text[pos] == ' ') {
            ++pos;
            continue;
        }
        const std::size_t end = std::min(text.find_first_of(" \n", pos), text.size());
        double word = TextWidth(text.substr(pos, end - pos));
        pos = end;
        const double needed = onLine == 0 ? word : onLine + space + word;
        if (needed <= lineWidth) {
            onLine = needed;
            continue;
        }
        if (onLine > 0)
            ++lines;
        // A word longer than the line fills lines of its own.
        while (word > lineWidth) {
            ++lines;
            word -= lineWidth;
        }
        onLine = word;
    }
    return lines;
}

} // namespace brendok
