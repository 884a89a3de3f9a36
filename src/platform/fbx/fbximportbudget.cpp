#include "fbximportbudget.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string readable(uint64_t bytes) {
    char text[32];
    if (bytes < (uint64_t(1) << 20))
        std::snprintf(text, sizeof(text), "%.1f KiB", bytes / 1024.0);
    else
        std::snprintf(text, sizeof(text), "%.1f MiB", bytes / 1048576.0);
    return text;
}

} // namespace

FbxImportBudget::FbxImportBudget() : fileSize(0), most(kCapBytes) {}

FbxImportBudget::FbxImportBudget(uint64_t fileBytes)
    : fileSize(fileBytes),
      most(std::min(kCapBytes, std::max(kFloorBytes, fileBytes > kCapBytes ? kCapBytes : fileBytes * kBytesPerFileByte))) {}

bool FbxImportBudget::take(uint64_t bytes) {
    if (bytes > most - used) {
        refusedTotal = bytes > UINT64_MAX - used ? UINT64_MAX : used + bytes;
        return false;
    }
    used += bytes;
    return true;
}

std::string FbxImportBudget::refusal() const {
    return "its arrays would take " + readable(refusedTotal) + " or more, and a file of " + readable(fileSize) +
           " may build at most " + readable(most);
}
