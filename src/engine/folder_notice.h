// Where the engine tells of what it put right or set aside on its own in a data folder (a
// journal that did not belong to the folder's files): nothing is lost, but someone should know.
// The default writes the text to standard error; the program sets its own.
#pragma once

#include <functional>
#include <string>

namespace brendok {

using FolderNoticeSink = std::function<void(const std::string& text)>;

// Returns the previous sink.
FolderNoticeSink SetFolderNoticeSink(FolderNoticeSink sink);
void ReportFolderNotice(const std::string& text);

} // namespace brendok
