// Addresses print the street with its kind in front ("str. MARE"), but the register often keeps
// the kind in the street itself ("STR. MARASESTI", "BD. UNIRII", "Calea Mosilor"): such a street
// prints as stored, or the paper would say "str.STR. MARASESTI".
#pragma once

#include <string>
#include <string_view>

namespace brendok {

// Whether the street's first word names the kind of street (STR, STRADA, BD, BULEVARDUL, CALEA,
// SOS, SOSEAUA, ALEEA, PIATA ...), whatever the letter case, with or without its dot, with or
// without Romanian diacritics.
bool StartsWithStreetWord(std::string_view street);

// The street without surrounding blanks, after `word` ("str.", "str. ") unless it already
// starts with a street word; empty for an empty street.
std::string StreetWithWord(std::string_view street, std::string_view word);

} // namespace brendok
