// brendok_lock_holder FOLDER writer|commit MARKER: a workstation that stops while it holds the
// data folder's lock, as a frozen program or a laptop put to sleep on the share would. It takes
// the writer lock (and, for "commit", the commit byte too, as in the middle of a commit),
// creates the file MARKER, and stops itself (SIGSTOP). When it is continued after MARKER.go was
// made, it lets go and ends.
#include "engine/folder_lock.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[2], "writer") != 0 && std::strcmp(argv[2], "commit") != 0)) {
        std::cerr << "usage: brendok_lock_holder FOLDER writer|commit MARKER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        brendok::FolderLock lock(folder / brendok::kDataLockFile);
        lock.joinFolder();
        brendok::WriterLock writer(lock);
        if (std::strcmp(argv[2], "commit") == 0)
            lock.lockCommitExclusive();
        std::ofstream(argv[3]) << "held\n";
        // Only the test lets it go, by MARKER.go before it continues it. A test runner may run
        // the test in a process group of its own session, which the kernel then takes for
        // orphaned: when a child of the test ends it sends a stopped member SIGHUP and SIGCONT,
        // which would end the workstation and its lock long before the test means it to.
        std::signal(SIGHUP, SIG_IGN);
        const std::filesystem::path go = std::string(argv[3]) + ".go";
        do
            std::raise(SIGSTOP);
        while (!std::filesystem::exists(go));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "brendok_lock_holder: " << e.what() << '\n';
        return 1;
    }
}
