// A data folder as an old version of the program left it: files named in capitals, DefCont
// without PRETFIX, Abonat without TIPPF, NRCON, DATACON and OBS2, 300 subscribers and two
// charges (one named "penalitati 2023" in the wrong letter case).
#pragma once

#include <filesystem>

namespace brendok::test {

void WriteOldFolder(const std::filesystem::path& folder);

} // namespace brendok::test
