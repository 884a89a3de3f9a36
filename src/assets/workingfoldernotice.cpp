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

// A word the shell takes as it is written: quoted when it holds anything
// beyond the characters a shell leaves alone (a space in a home folder's name).
std::string shellWord(const std::string& word) {
    if (word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._+,:@%=-") ==
        std::string::npos)
        return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
} // namespace

void WorkingFolderNotice::fileUnopened(const char* path) {
    if (!path || !folderMissing(path) || given.exchange(true)) return;
    std::cout << "The game reads its files relative to the working folder, " << workingFolder() << ", where "
              << folderOf(path) << " is missing: " << advice(folderOf(path), executablePath()) << "."
              << std::endl;
}

bool WorkingFolderNotice::folderMissing(const std::string& path) {
    std::string folder = folderOf(path);
    return !folder.empty() && !exists(path) && !exists(folder);
}

std::string WorkingFolderNotice::advice(const std::string& missingFolder, const std::string& executable) {
    const std::string home = folderOf(executable);
    if (home.size() < 2 || missingFolder.empty() || missingFolder[0] == '/' || !exists(home + missingFolder))
        return "run it from build/ (cd build && ./torvimo)";
    const std::string folder = home.substr(0, home.size() - 1);
    return "run it from " + folder + " (cd " + shellWord(folder) + " && ./" +
           shellWord(executable.substr(home.size())) + ")";
}

std::string WorkingFolderNotice::workingFolder() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("(which cannot be named)");
}

// Empty when the system does not say.
std::string WorkingFolderNotice::executablePath() {
    char buffer[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 && length < static_cast<ssize_t>(sizeof buffer) ? std::string(buffer, length) : std::string();
}
