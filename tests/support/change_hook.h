// Sets the engine's file-change seam for as long as it lives.
#pragma once

#include "engine/file_handle.h"

#include <utility>

namespace brendok::test {

class ChangeHook {
public:
    explicit ChangeHook(FileChangeHook hook) { SetFileChangeHook(std::move(hook)); }
    ~ChangeHook() { SetFileChangeHook(nullptr); }
    ChangeHook(const ChangeHook&) = delete;
    ChangeHook& operator=(const ChangeHook&) = delete;
};

} // namespace brendok::test
