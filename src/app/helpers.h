// Small text, file and identity helpers shared by the windows and the operations. Texts are
// UTF-8.
#pragma once

#include <filesystem>
#include <string>

namespace brendok {

// Ten digits starting with 07, 03, 02 or 01 once every non-digit is removed.
bool IsValidPhone(const std::string& text);

// At least three plain characters before the first "@", at least five after it, and a domain
// whose first "." is followed by a two- or three-letter ending.
bool IsValidEmail(const std::string& text);

// Trims, turns double quotes into blanks and collapses runs of blanks. Not trimmed again, so
// a text that began with a quote keeps one leading blank.
std::string CleanText(const std::string& text);

// Replaces `find` until none is left, so text the replacements join up is replaced too. A
// replacement that holds `find` is applied in one left-to-right pass instead.
std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement);

// The first free tempFolder/<prefix><n><suffix> for n = 0..999, deleting a stale file of that
// name on the way; empty when none can be had. The file is not created.
std::filesystem::path TempFileName(const std::filesystem::path& tempFolder,
                                   const std::string& prefix, const std::string& suffix);

// A fresh, empty folder baseFolder/<name><n> for n = 0..49, wiping an old one of that name;
// empty when none can be made.
std::filesystem::path MakeWorkFolder(const std::filesystem::path& baseFolder,
                                     const std::string& name);

// Joins adjacent bracketed conditions: "(a)(b)" becomes "(a) AND (b)".
std::string JoinFilters(const std::string& text);

// The host name, at most 16 characters.
std::string ComputerName();
// The login name of the user running the program; "Unknown" when there is none.
std::string UserName();
// "<computer> - <user>", as history records name who made a change.
std::string HistoryUser();

} // namespace brendok
