/*
 * Keeps one process-wide sink for notices behind a mutex and hands each text to it, or to standard
 * error while none is set.
 */
#include "engine/folder_notice.h"

#include <iostream>
#include <mutex>
#include <utility>

namespace brendok {

namespace {

std::mutex& SinkMutex() {
    static std::mutex mutex;
    return mutex;
}

FolderNoticeSink& Sink() {
    static FolderNoticeSink sink;
    return sink;
}

} // namespace

FolderNoticeSink SetFolderNoticeSink(FolderNoticeSink sink) {
    std::lock_guard<std::mutex> guard(SinkMutex());
    return std::exchange(Sink(), std::move(sink));
}

void ReportFolderNotice(const std::string& text) {
    FolderNoticeSink sink;
    {
        // Copied out so the call runs unlocked: a sink may itself report or replace the sink
        // without deadlock.
        std::lock_guard<std::mutex> guard(SinkMutex());
        sink = Sink();
    }
    if (sink)
        sink(text);
    else
        std::cerr << text << '\n';
}

} // namespace brendok
