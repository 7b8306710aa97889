// What the readers of the three statement formats share: how a fault is told to the clerk, how
// places in a file are named, amounts read exactly, text brought to UTF-8, and the checks every
// statement passes whatever format it came in.
#pragma once

#include "bank/statement.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok::bank_reading {

// Throws the UserMessage "Extrasul <file> nu poate fi citit: <place>: <fault>." (the place left
// out when empty).
[[noreturn]] void Refuse(const std::filesystem::path& file, std::string_view place,
                         std::string_view fault);

std::string LinePlace(int line);
std::string StatementPlace(int statement, int line);
std::string EntryPlace(int entry, int statement, int line);

// An amount as a statement writes it: digits with at most one decimal mark (`decimalMark`, '.'
// or ','), the other mark and blanks allowed as thousands separators when `thousands` is set,
// and a leading sign. Decimals past the second must be zeros. nullopt for anything else, and
// for amounts past a thousand billion lei, which no statement of the office holds.
std::optional<Money> ParseStatementAmount(std::string_view text, char decimalMark,
                                          bool thousands = false);

// The file's bytes, refused unread when it is larger than kLargestStatementFile.
std::string ReadStatementBytes(const std::filesystem::path& file);

// `bytes` in `encoding` (an iconv name) as UTF-8, a byte order mark dropped. Refuses an unknown
// encoding and bytes that are not text in it, naming the line.
std::string TextToUtf8(const std::filesystem::path& file, std::string_view bytes,
                       const std::string& encoding);
bool IsUtf8(std::string_view bytes);

// Pieces of one text cut to a fixed width by the bank (MT940 lines, ?2x subfields): a piece of
// exactly `width` characters was cut where the width ended, possibly inside a word, so the next
// one follows it directly; a shorter piece ended on its own, and a blank separates them.
std::string JoinWrapped(const std::vector<std::string>& pieces, std::size_t width);

// Refuses an entry of zero or negative amount and a statement whose opening balance plus its
// credits minus its debits is not its closing balance.
void CheckStatements(const std::filesystem::path& file, const std::vector<BankStatement>& list);

std::vector<BankStatement> ReadCamt053(const std::filesystem::path& file, const std::string& bytes);
std::vector<BankStatement> ReadMt940(const std::filesystem::path& file, const std::string& bytes);
std::vector<BankStatement> ReadCsv(const std::filesystem::path& file, const std::string& bytes,
                                   const CsvMapping& mapping);

} // namespace brendok::bank_reading
