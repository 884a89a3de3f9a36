/*
 * Keeps a running byte count, by kind, against one limit set at construction from the file's size
 * and encoding, or the cap when there is no file. take either adds to the total and its kind, or
 * records only the refused request; refusal turns that record and the counts into a message.
 */
#include "fbximportbudget.h"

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

const char* const kKindNames[FbxImportBudget::kKinds] = {"records", "strings", "arrays", "scene objects", "Models"};

uint64_t limitFor(uint64_t fileBytes, uint64_t perByte) {
    // Compares against kCapBytes / perByte before multiplying, so the product cannot overflow; a 1
    // MiB text file gives 16 MiB, raised to the 64 MiB floor.
    if (fileBytes > FbxImportBudget::kCapBytes / perByte) return FbxImportBudget::kCapBytes;
    return std::min(FbxImportBudget::kCapBytes, std::max(FbxImportBudget::kFloorBytes, fileBytes * perByte));
}

uint64_t saturatingSum(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

} // namespace

FbxImportBudget::FbxImportBudget() : fileSize(0), form(Binary), fromFile(false), most(kCapBytes) {}

FbxImportBudget::FbxImportBudget(uint64_t fileBytes, Encoding encoding)
    : fileSize(fileBytes),
      form(encoding),
      fromFile(true),
      most(limitFor(fileBytes, encoding == Text ? kTextBytesPerFileByte : kBinaryBytesPerFileByte)) {}

bool FbxImportBudget::take(uint64_t bytes, Kind kind) {
    // used never passes most, so most - used cannot underflow, and a huge request cannot wrap.
    if (bytes > most - used) {
        refusedBytes = bytes;
        refusedKind = kind;
        return false;
    }
    used += bytes;
    usedOf[kind] += bytes;
    return true;
}

std::string FbxImportBudget::refusal() const {
    std::string parts;
    for (int k = 0; k < kKinds; ++k) {
        // The refused kind shows what it would have reached, saturating for a refused UINT64_MAX.
        const uint64_t bytes = k == refusedKind ? saturatingSum(usedOf[k], refusedBytes) : usedOf[k];
        if (bytes == 0) continue;
        parts += (parts.empty() ? "" : ", ") + std::string(kKindNames[k]) + " " + readable(bytes);
    }
    const std::string what = fromFile ? std::string("a ") + (form == Text ? "text" : "binary") + " file of " +
                                            readable(fileSize)
                                      : std::string("a scene without a file");
    return "it would build " + readable(saturatingSum(used, refusedBytes)) + " or more (" + parts + "), and " + what +
           " may build at most " + readable(most);
}
