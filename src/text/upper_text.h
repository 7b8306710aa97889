// Capital letters for typed names and addresses, without a locale: the text fields of the
// subscriber windows turn letters into capitals as they are typed, and what is stored is the
// same capitals whatever the machine's language settings.
#pragma once

#include <string>
#include <string_view>

namespace brendok {

// The UTF-8 text with its small letters made capitals: ASCII, the letters of Latin-1 and of
// Latin Extended-A (which hold every letter of Windows-1250: ă â î ş ţ, and ő, č, ł ...) and
// the comma-below ș ț. Each character stays one character, so a caret position stays valid;
// letters without a single capital (ß, ŉ, ĸ) are left alone, and so is every other character.
std::string UpperText(std::string_view utf8);

} // namespace brendok
