#include "physics/stream.h"

#include "physics/physicsassert.h"

// A stream whose file did not open reads zeros and writes nothing; each
// such call fails its check like a short read or write.
UserStream::UserStream(const char* filename, bool load) : file(std::fopen(filename, load ? "rb" : "wb")) {}

UserStream::~UserStream() {
    if (file) std::fclose(file);
}

bool UserStream::readItem(void* value, NxU32 size) const {
    if (file && std::fread(value, size, 1, file) == 1) return true;
    std::memset(value, 0, size);
    return false;
}

bool UserStream::writeItem(const void* value, NxU32 size) {
    return file && std::fwrite(value, size, 1, file) == 1;
}

// A short read fails the check "r", a short write "w" ("ww" for words).
template <class T>
T UserStream::readValue() const {
    T value;
    bool r = readItem(&value, sizeof(value));
    PHYSICS_ASSERT(r);
    return value;
}

NxStream& UserStream::storeValue(const void* value, NxU32 size) {
    bool w = writeItem(value, size);
    PHYSICS_ASSERT(w);
    return *this;
}

NxU8 UserStream::readByte() const { return readValue<NxU8>(); }
NxU16 UserStream::readWord() const { return readValue<NxU16>(); }
NxU32 UserStream::readDword() const { return readValue<NxU32>(); }
NxF32 UserStream::readFloat() const { return readValue<NxF32>(); }
NxF64 UserStream::readDouble() const { return readValue<NxF64>(); }

void UserStream::readBuffer(void* buffer, NxU32 size) const {
    bool w = readItem(buffer, size);
    PHYSICS_ASSERT(w);
}

NxStream& UserStream::storeByte(NxU8 b) { return storeValue(&b, sizeof(b)); }

NxStream& UserStream::storeWord(NxU16 w) {
    bool ww = writeItem(&w, sizeof(w));
    PHYSICS_ASSERT(ww);
    return *this;
}

NxStream& UserStream::storeDword(NxU32 d) { return storeValue(&d, sizeof(d)); }
NxStream& UserStream::storeFloat(NxF32 f) { return storeValue(&f, sizeof(f)); }
NxStream& UserStream::storeDouble(NxF64 f) { return storeValue(&f, sizeof(f)); }
NxStream& UserStream::storeBuffer(const void* buffer, NxU32 size) { return storeValue(buffer, size); }
