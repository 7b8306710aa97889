// The alphabetical order of Romanian, for lists that people read: A Ă Â B C D E F G H I Î J K L
// M N O P Q R S Ș T Ț U V W X Y Z, ş and ș (ţ and ț) as one letter, letter case and accents
// weighed only where the letters are otherwise the same. The order is ICU's collation of
// locale "ro".
//
// Thread safety: each thread opens its own collator on its first call and keeps it until the
// thread ends, so the functions may be called from several threads at once. Text that is not
// well-formed UTF-8 is ordered as if each bad byte were U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace brendok {

// Negative when `a` comes before `b`, 0 when they rank the same (ŞERBAN and ȘERBAN), positive
// when it comes after.
int CompareRomanian(std::string_view a, std::string_view b);

// Bytes whose plain byte order (std::string's operator<) is the order of CompareRomanian: for
// sorting many texts, each key computed once. Keys of texts that rank the same are equal.
std::string RomanianSortKey(std::string_view utf8);

} // namespace brendok
