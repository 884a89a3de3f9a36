// The cooking streams: growth of the write buffer, reading back what was
// stored, misuse of either direction, and the file stream.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "physics/stream.h"
#include "physics/userallocator.h"
#include "support/consolecapture.h"

using testsupport::ConsoleCapture;

namespace {

// The write buffer takes its memory from the SDK's allocator: here a
// tracking allocator, so the blocks it takes can be looked at.
class Streams : public ::testing::Test {
protected:
    // Each test gets a fresh SDK over the tracking allocator, released again in TearDown.
    void SetUp() override { sdk = NxCreatePhysicsSDK(NX_PHYSICS_SDK_VERSION, &allocator); }
    void TearDown() override { sdk->release(); }

    // The allocator's BlockHeader sits directly before the returned pointer, so stepping back one
    // header reads the recorded size.
    NxU32 blockSize(const void* data) { return (static_cast<const BlockHeader*>(data) - 1)->size; }

    UserAllocator allocator;
    NxPhysicsSDK* sdk = nullptr;
};

} // namespace

TEST_F(Streams, WriteBufferGrowsToTheNeedPlusFourKilobytes) {
    MemoryWriteBuffer buffer;
    int before = allocator.totalAllocations;
    // A first store of 4 bytes takes one block of the need plus 4096: 4 + 4096 = 4100.
    buffer.storeDword(0xA1B2C3D4u);
    EXPECT_EQ(buffer.currentSize, 4u);
    EXPECT_EQ(buffer.maxSize, 4100u);
    EXPECT_EQ(blockSize(buffer.data), 4100u);
    EXPECT_EQ(allocator.totalAllocations, before + 1);

    std::vector<NxU8> filler(4096, 0x5A);
    NxU8* first = buffer.data;
    // Writing 4 + 4096 = 4100 bytes fills the block exactly, so no new block is taken.
    buffer.storeBuffer(filler.data(), 4096);
    EXPECT_EQ(buffer.data, first) << "4096 more bytes fit";
    EXPECT_EQ(allocator.totalAllocations, before + 1);

    int live = allocator.liveAllocations;
    // Needing 4101 bytes gives a block of 4101 + 4096 = 8197. The old bytes are copied over and
    // the old block is freed, so the live count stays the same.
    buffer.storeByte(0x77);
    EXPECT_EQ(allocator.liveAllocations, live) << "the old block went back";
    EXPECT_EQ(buffer.currentSize, 4101u);
    EXPECT_EQ(buffer.maxSize, 8197u);
    EXPECT_EQ(blockSize(buffer.data), 8197u);
    EXPECT_EQ(allocator.totalAllocations, before + 2);
    NxU32 dword;
    std::memcpy(&dword, buffer.data, 4);
    EXPECT_EQ(dword, 0xA1B2C3D4u);
    EXPECT_EQ(buffer.data[4], 0x5A);
    EXPECT_EQ(buffer.data[4099], 0x5A);
    EXPECT_EQ(buffer.data[4100], 0x77);
}

TEST_F(Streams, EmptyWriteBufferTakesNothingAndFreesNullWhenDestroyed) {
    int before = allocator.totalAllocations;
    ConsoleCapture out;
    {
        MemoryWriteBuffer buffer;
        // A zero-length store takes no block. The destructor then frees null, and the allocator
        // prints its warning to stdout.
        buffer.storeBuffer("x", 0);
        EXPECT_EQ(buffer.data, nullptr);
        EXPECT_EQ(buffer.currentSize, 0u);
        EXPECT_EQ(buffer.maxSize, 0u);
    }
    EXPECT_EQ(out.finish(), "Warning: trying to free null pointer\n");
    EXPECT_EQ(allocator.totalAllocations, before);
}

TEST_F(Streams, WriteBufferGivesItsBlockBack) {
    int live = allocator.liveAllocations;
    {
        MemoryWriteBuffer buffer;
        buffer.storeDouble(1.5);
        // One block stays live while the buffer is in scope, and it is given back when the buffer
        // goes out of scope.
        EXPECT_EQ(allocator.liveAllocations, live + 1);
    }
    EXPECT_EQ(allocator.liveAllocations, live);
}

TEST_F(Streams, ReadBufferGivesBackWhatWasStoredInOrder) {
    MemoryWriteBuffer out;
    const NxF32 f = -0.1f;
    const NxF64 d = 1.0 / 3.0;
    const char text[] = "cooked";
    out.storeByte(0xFE).storeWord(0xBEEF).storeDword(0xDEADBABE).storeFloat(f).storeDouble(d);
    out.storeBuffer(text, sizeof(text));
    // The total is 1 + 2 + 4 + 4 + 8 + 7 = 26 bytes.
    EXPECT_EQ(out.currentSize, 1u + 2 + 4 + 4 + 8 + sizeof(text));

    // Built from a pointer alone, the read buffer has no bound.
    MemoryReadBuffer in(out.data);
    EXPECT_EQ(in.readByte(), 0xFE);
    EXPECT_EQ(in.readWord(), 0xBEEF);
    EXPECT_EQ(in.readDword(), 0xDEADBABEu);
    NxF32 readF = in.readFloat();
    NxF64 readD = in.readDouble();
    // The float and the double are compared bit for bit, so the round trip must be exact.
    EXPECT_EQ(std::memcmp(&readF, &f, sizeof(f)), 0);
    EXPECT_EQ(std::memcmp(&readD, &d, sizeof(d)), 0);
    const NxU8* before = in.buffer;
    char back[sizeof(text)];
    in.readBuffer(back, sizeof(back));
    EXPECT_EQ(in.buffer, before + sizeof(text));
    EXPECT_STREQ(back, text);
    EXPECT_EQ(in.buffer, out.data + out.currentSize);
}

TEST_F(Streams, BoundedReadBufferNeverReadsPastItsBlock) {
    const NxU8 block[3] = {1, 2, 3};
    MemoryReadBuffer in(block, sizeof(block));
    // Byte 1 becomes the low byte and byte 2 the high byte.
    EXPECT_EQ(in.readWord(), 0x0201);
    // Only byte 3 remains, so the three missing bytes are zeros and the position stops at the
    // block's end.
    EXPECT_EQ(in.readDword(), 3u) << "the missing bytes read as zero";
    EXPECT_EQ(in.buffer, block + 3);
    EXPECT_EQ(in.readByte(), 0);
    EXPECT_EQ(in.buffer, block + 3);
}

// A cooking that wrote nothing leaves the write buffer without a block.
TEST_F(Streams, ReadBufferOverANeverWrittenBufferReadsZerosWithoutTouchingMemory) {
    ConsoleCapture quiet;  // the empty buffer's free of no block warns
    MemoryWriteBuffer empty;
    ASSERT_EQ(empty.data, nullptr);
    // A null block of size 0 gives zeros for every read; the destination is zero-filled and the
    // pointer stays null.
    MemoryReadBuffer in(empty.data, empty.currentSize);
    EXPECT_EQ(in.readDword(), 0u);
    EXPECT_EQ(in.readDouble(), 0.0);
    char bytes[5] = {7, 7, 7, 7, 7};
    in.readBuffer(bytes, sizeof(bytes));
    EXPECT_EQ(std::string(bytes, sizeof(bytes)), std::string(5, '\0'));
    EXPECT_EQ(in.buffer, nullptr);
}

TEST_F(Streams, ReadingAWriteBufferOrWritingAReadBufferIsReportedAndDoesNothing) {
    MemoryWriteBuffer writer;
    writer.storeDword(7);
    const NxU8 block[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    MemoryReadBuffer reader(block);
    ConsoleCapture err(ConsoleCapture::Err);
    // Each of the four reads on the writer and the two stores on the reader reports once, for six
    // reports. The writer's size, the sink, the reader's position and the block all stay as they
    // were.
    EXPECT_EQ(writer.readByte(), 0);
    EXPECT_EQ(writer.readDword(), 0u);
    EXPECT_EQ(writer.readDouble(), 0.0);
    char sink[4] = {1, 1, 1, 1};
    writer.readBuffer(sink, 4);
    EXPECT_EQ(sink[0], 1);
    // A store on the wrong direction still returns the stream itself, so chained calls keep
    // working.
    EXPECT_EQ(&reader.storeDword(5), &reader);
    EXPECT_EQ(&reader.storeBuffer("abc", 3), &reader);
    std::string report = err.finish();
    EXPECT_EQ(writer.currentSize, 4u);
    EXPECT_EQ(reader.buffer, block);
    EXPECT_EQ(block[0], 9);
    size_t lines = 0;
    for (size_t at = report.find("Assertion failed: 0, file stream.h"); at != std::string::npos;
         at = report.find("Assertion failed: 0, file stream.h", at + 1))
        ++lines;
    EXPECT_EQ(lines, 6u) << report;
}

TEST(UserStreamFile, StoresAndReadsBackThroughAFile) {
    std::string path = testing::TempDir() + "userstream_test_" + std::to_string(getpid()) + ".bin";
    {
        UserStream out(path.c_str(), false);
        ASSERT_NE(out.file, nullptr);
        out.storeByte(1).storeWord(0x0203).storeDword(0x04050607).storeFloat(2.5f).storeDouble(-8.25);
        out.storeBuffer("end", 4);
    }
    UserStream in(path.c_str(), true);
    ASSERT_NE(in.file, nullptr);
    EXPECT_EQ(in.readByte(), 1);
    EXPECT_EQ(in.readWord(), 0x0203);
    EXPECT_EQ(in.readDword(), 0x04050607u);
    EXPECT_EQ(in.readFloat(), 2.5f);
    EXPECT_EQ(in.readDouble(), -8.25);
    char text[4];
    in.readBuffer(text, 4);
    EXPECT_STREQ(text, "end");
    ConsoleCapture err(ConsoleCapture::Err);
    // Reading past the end gives zero and reports the failed read from stream.cpp.
    EXPECT_EQ(in.readDword(), 0u) << "a short read gives zero";
    EXPECT_NE(err.finish().find("Assertion failed: r, file stream.cpp"), std::string::npos);
    std::remove(path.c_str());
}

TEST(UserStreamFile, AStreamWhoseFileDidNotOpenReportsEveryCall) {
    // Neither stream's file opens, so every call reports: r for reads, ww for word stores and w
    // for float stores.
    UserStream in("/nonexistent/dir/mesh.bin", true);
    UserStream out("/nonexistent/dir/mesh.bin", false);
    EXPECT_EQ(in.file, nullptr);
    ConsoleCapture err(ConsoleCapture::Err);
    EXPECT_EQ(in.readFloat(), 0.0f);
    out.storeWord(1);
    out.storeFloat(1.0f);
    std::string report = err.finish();
    EXPECT_NE(report.find("Assertion failed: r,"), std::string::npos);
    EXPECT_NE(report.find("Assertion failed: ww,"), std::string::npos);
    EXPECT_NE(report.find("Assertion failed: w,"), std::string::npos);
}
