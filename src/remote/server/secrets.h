// Passwords and codes of the backup service's accounts. A password is kept only as a salted
// scrypt hash (its cost written beside it, so a later, dearer cost still reads older hashes);
// codes are drawn from OpenSSL's random generator, and every comparison takes the same time
// whatever the bytes, so timing tells a guesser nothing.
#pragma once

#include <string>

namespace brendok::server {

// log2 of scrypt's N: 2^14 with r = 8 costs about 16 MiB and some tens of milliseconds.
inline constexpr int kDefaultHashCost = 14;

// "scrypt$<log2 N>$<r>$<p>$<salt hex>$<hash hex>", with a fresh 16-byte salt.
std::string HashSecret(const std::string& secret, int cost = kDefaultHashCost);
// Whether `secret` gives `stored`; false for a stored text that is not a hash of ours.
bool SecretMatches(const std::string& secret, const std::string& stored);

// `count` random decimal digits ("004217").
std::string RandomDigits(int count);
// `count` random capitals and digits, without the easily confused 0 O 1 I: the client's
// password field takes capitals only.
std::string RandomCode(int count);

bool SameText(const std::string& a, const std::string& b);

} // namespace brendok::server
