// brendok_lock_holder FOLDER writer|commit MARKER: a workstation that stops while it holds the
// data folder's lock, as a frozen program or a laptop put to sleep on the share would. It takes
// the writer lock (and, for "commit", the commit byte too, as in the middle of a commit),
// creates the file MARKER, and stops itself (SIGSTOP). When it is continued it lets go and ends.
#include "engine/folder_lock.h"

#include <csignal>
#include <cstring>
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
        std::raise(SIGSTOP);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "brendok_lock_holder: " << e.what() << '\n';
        return 1;
    }
}
