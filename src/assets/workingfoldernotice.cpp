#include "assets/workingfoldernotice.h"

#include <atomic>
#include <climits>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {
std::atomic<bool> given{false};

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The folder part of a path with its slash ("../models/"); empty for a bare
// file name, which is read from the working folder itself.
std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
} // namespace

void WorkingFolderNotice::fileUnopened(const char* path) {
    if (!path || !folderMissing(path) || given.exchange(true)) return;
    std::cout << "The game reads its files relative to the working folder, " << workingFolder() << ", where "
              << folderOf(path) << " is missing: run it from build/ (cd build && ./torvimo)." << std::endl;
}

bool WorkingFolderNotice::folderMissing(const std::string& path) {
    std::string folder = folderOf(path);
    return !folder.empty() && !exists(path) && !exists(folder);
}

std::string WorkingFolderNotice::workingFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("(which cannot be named)");
}
