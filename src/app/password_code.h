// The scrambled form in which the administration password is kept in the data settings file
// ([INIT] WIN). It is not a secure hash: it only keeps the password from being read at a glance,
// and it must stay exactly as it is so that passwords stored by earlier versions still match.
#pragma once

#include <string>

namespace brendok {

// The encoded form of `p`, byte for byte: p's bytes (code page 1250) with 6..35 random bytes
// (32..181) mixed in and a leading byte added, shuffled by a generator seeded from p itself.
// The result is p.size() + n + 1 bytes long, where n is the number of mixed-in bytes.
std::string CodeazaStr(std::string p);

// The encoded password of UTF-8 text as the settings files hold it: the text is converted to
// code page 1250, encoded, and the bytes decoded back to UTF-8. The five bytes code page 1250
// has no character for become U+0081, U+0083, U+0088, U+0090 and U+0098, which the settings
// files write back as those same bytes.
std::string CodeazaSetting(const std::string& utf8);

} // namespace brendok
