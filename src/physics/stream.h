#pragma once
// Streams for cooking: the cooker writes a mesh into a MemoryWriteBuffer, the
// SDK reads it back through a MemoryReadBuffer over the written bytes.
// UserStream does the same over a file. Reading a write buffer or writing a
// read buffer is a misuse: the check "0" reports it and nothing happens.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "NxPhysics.h"
#include "physics/physicsassert.h"

class MemoryWriteBuffer : public NxStream {
public:
    MemoryWriteBuffer() : currentSize(0), maxSize(0), data(0) {}
    ~MemoryWriteBuffer() override { NxGetPhysicsSDKAllocator()->free(data); }

    NxU8 readByte() const override { PHYSICS_ASSERT(0); return 0; }
    NxU16 readWord() const override { PHYSICS_ASSERT(0); return 0; }
    NxU32 readDword() const override { PHYSICS_ASSERT(0); return 0; }
    NxF32 readFloat() const override { PHYSICS_ASSERT(0); return 0; }
    NxF64 readDouble() const override { PHYSICS_ASSERT(0); return 0; }
    void readBuffer(void*, NxU32) const override { PHYSICS_ASSERT(0); }

    NxStream& storeByte(NxU8 b) override { return storeBuffer(&b, sizeof(b)); }
    NxStream& storeWord(NxU16 w) override { return storeBuffer(&w, sizeof(w)); }
    NxStream& storeDword(NxU32 d) override { return storeBuffer(&d, sizeof(d)); }
    NxStream& storeFloat(NxF32 f) override { return storeBuffer(&f, sizeof(f)); }
    NxStream& storeDouble(NxF64 f) override { return storeBuffer(&f, sizeof(f)); }

    // Appends; a block that is too small is replaced by one of the needed
    // size plus 4096 bytes. A store the allocator cannot serve, or one that
    // would take the size past 32 bits, is dropped.
    NxStream& storeBuffer(const void* buffer, NxU32 size) override {
        if (size > UINT32_MAX - kReserve - currentSize) return *this;
        NxU32 expectedSize = currentSize + size;
        if (expectedSize > maxSize && !grow(expectedSize + kReserve)) return *this;
        if (size) memcpy(data + currentSize, buffer, size);
        currentSize += size;
        return *this;
    }

    NxU32 currentSize;
    NxU32 maxSize;
    NxU8* data;

private:
    static const NxU32 kReserve = 4096;

    bool grow(NxU32 newMaxSize) {
        NxU8* newData = (NxU8*)NxGetPhysicsSDKAllocator()->malloc(newMaxSize, NX_MEMORY_PERSISTENT);
        if (!newData) return false;
        maxSize = newMaxSize;
        if (data) {
            memcpy(newData, data, currentSize);
            NxGetPhysicsSDKAllocator()->free(data);
        }
        data = newData;
        return true;
    }
};

// Reads from a block it does not own. Without a size it trusts the reader
// to stay within what was written; given the block's size it never reads
// past the end, and what lies beyond reads as zero bytes. A write buffer that
// was never written to has no block and size 0: nothing is read from it.
class MemoryReadBuffer : public NxStream {
public:
    explicit MemoryReadBuffer(const NxU8* data) : buffer(data), end(0), bounded(false) {}
    MemoryReadBuffer(const NxU8* data, NxU32 size)
        : buffer(data), end(size ? data + size : data), bounded(true) {}
    ~MemoryReadBuffer() override {}

    NxU8 readByte() const override { NxU8 v; readBuffer(&v, sizeof(v)); return v; }
    NxU16 readWord() const override { NxU16 v; readBuffer(&v, sizeof(v)); return v; }
    NxU32 readDword() const override { NxU32 v; readBuffer(&v, sizeof(v)); return v; }
    NxF32 readFloat() const override { NxF32 v; readBuffer(&v, sizeof(v)); return v; }
    NxF64 readDouble() const override { NxF64 v; readBuffer(&v, sizeof(v)); return v; }

    void readBuffer(void* dest, NxU32 size) const override {
        NxU32 available = bounded ? (NxU32)(end - buffer) : size;
        NxU32 copied = size < available ? size : available;
        if (copied) memcpy(dest, buffer, copied);
        if (copied < size) memset((NxU8*)dest + copied, 0, size - copied);
        buffer += copied;
    }

    NxStream& storeByte(NxU8) override { PHYSICS_ASSERT(0); return *this; }
    NxStream& storeWord(NxU16) override { PHYSICS_ASSERT(0); return *this; }
    NxStream& storeDword(NxU32) override { PHYSICS_ASSERT(0); return *this; }
    NxStream& storeFloat(NxF32) override { PHYSICS_ASSERT(0); return *this; }
    NxStream& storeDouble(NxF64) override { PHYSICS_ASSERT(0); return *this; }
    NxStream& storeBuffer(const void*, NxU32) override { PHYSICS_ASSERT(0); return *this; }

    mutable const NxU8* buffer;

private:
    const NxU8* end;
    bool bounded;  // false: no size was given, end means nothing
};

// A stream over a file, opened for reading ("rb") when load is true, for
// writing ("wb") otherwise. The game does not use it.
class UserStream : public NxStream {
public:
    UserStream(const char* filename, bool load);
    ~UserStream() override;

    NxU8 readByte() const override;
    NxU16 readWord() const override;
    NxU32 readDword() const override;
    NxF32 readFloat() const override;
    NxF64 readDouble() const override;
    void readBuffer(void* buffer, NxU32 size) const override;

    NxStream& storeByte(NxU8 b) override;
    NxStream& storeWord(NxU16 w) override;
    NxStream& storeDword(NxU32 d) override;
    NxStream& storeFloat(NxF32 f) override;
    NxStream& storeDouble(NxF64 f) override;
    NxStream& storeBuffer(const void* buffer, NxU32 size) override;

    FILE* file;

private:
    bool readItem(void* value, NxU32 size) const;
    bool writeItem(const void* value, NxU32 size);
    template <class T>
    T readValue() const;
    NxStream& storeValue(const void* value, NxU32 size);
};
