#pragma once
// The game reads its models, pictures and shaders by paths relative to the
// working folder ("../models/sphere.FBX"), which is build/ when it is started
// as meant. Started from another folder, every file is missing and each
// reader says so in its own words, none of which says why. The first file
// whose folder is missing as well adds one line that names the working
// folder; a single file missing beside its fellows adds nothing, as the
// folder is then the right one.
#include <string>

class WorkingFolderNotice {
public:
    // For a reader that could not open path, after its own line: the line
    // above, at most once in a process.
    static void fileUnopened(const char* path);

    // Neither the file nor the folder that should hold it exists.
    static bool folderMissing(const std::string& path);

    // Where to start the game: the executable's own folder, by its absolute
    // path, when the missing folder (relative, "../models/") is found from
    // there; otherwise build/, which is all that can be said.
    static std::string advice(const std::string& missingFolder, const std::string& executable);

private:
    static std::string workingFolder();
    static std::string executablePath();
};
