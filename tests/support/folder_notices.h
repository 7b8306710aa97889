// What the engine reported of a data folder while a test ran (journals and swap lists it set
// aside), instead of standard error.
#pragma once

#include "engine/folder_notice.h"

#include <string>

namespace brendok::test {

class FolderNotices {
public:
    FolderNotices() {
        m_previous = SetFolderNoticeSink([this](const std::string& text) { m_texts += text; });
    }
    ~FolderNotices() { SetFolderNoticeSink(m_previous); }
    FolderNotices(const FolderNotices&) = delete;
    FolderNotices& operator=(const FolderNotices&) = delete;

    const std::string& text() const { return m_texts; }

private:
    std::string m_texts;
    FolderNoticeSink m_previous;
};

} // namespace brendok::test
