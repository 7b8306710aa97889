// What a payer writes on a transfer, reduced to the keys the matching compares: codes, the
// numbers after a marker word ("rol 123", "contract 45/2019"), names whatever their letter
// case, diacritics and word order, IBANs whatever their blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brendok {

// A CNP or CUI as the subscriber's record holds it ("RO 1234567"), as digits; empty when it is
// not one.
std::string CodeDigits(std::string_view code);

// The runs of 2 to 13 digits in a text ("RO" before them allowed).
std::vector<std::string> CodesIn(std::string_view text);

// A roll or contract number as the record holds it: capitals, without blanks.
std::string MarkerToken(std::string_view text);

// The numbers written after one of the marker words (whole words, any letter case), past
// blanks, ":", "." and an optional "nr": "Plata ROL: 123, contract nr. 45/2019".
std::vector<std::string> MarkedTokens(std::string_view text,
                                      const std::vector<std::string>& markers);

// A name with letter case, diacritics (ă â î ş ș ţ ț), punctuation and word order ignored.
std::string NameKey(std::string_view name);

// An IBAN in capitals without blanks; empty when too short to be one.
std::string IbanKey(std::string_view iban);

} // namespace brendok
