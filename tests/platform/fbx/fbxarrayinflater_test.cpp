// Inflating zlib arrays: small ones at once, large ones queued and inflated
// together on worker threads; damaged streams refused on either path, with
// all work finished before the call returns and no threads piling up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <dirent.h>
#include <zlib.h>

#include "fbxarrayinflater.h"
#include "fbxbinaryparser.h"
#include "fbxworkerpool.h"
#include "platform/fbx/fbxtestwriter.h"
#include "platform/fbx/fbxvaluesof.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Doubles that compress somewhat, as mesh data does, seeded so arrays differ.
Bytes meshLikeBytes(size_t doubles, int seed) {
    std::vector<double> values(doubles);
    for (size_t i = 0; i < doubles; ++i) values[i] = std::sin(double(i % 997) * 0.01 + seed) * (i % 7);
    const uint8_t* first = reinterpret_cast<const uint8_t*>(values.data());
    return Bytes(first, first + doubles * sizeof(double));
}

Bytes deflated(const Bytes& raw) {
    uLongf length = compressBound(raw.size());
    Bytes out(length);
    EXPECT_EQ(compress(out.data(), &length, raw.data(), raw.size()), Z_OK);
    out.resize(length);
    return out;
}

// The thread count of this process, from the kernel's list of its tasks.
int taskCount() {
    int count = 0;
    if (DIR* tasks = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

// Arrays on both sides of the queueing size, more large ones than threads.
struct Batch {
    std::vector<Bytes> raw, packed, out;

    // Made once: compressing is slow next to what the tests inflate.
    static const Batch& sound() {
        static const Batch made = [] {
            Batch batch;
            const size_t large = FbxArrayInflater::kQueuedBytes / sizeof(double);
            const size_t sizes[] = {8, large * 2, 100, large, large + 1, large, 1000, large, large, large, large};
            int seed = 0;
            for (size_t doubles : sizes) {
                batch.raw.push_back(meshLikeBytes(doubles, seed++));
                batch.packed.push_back(deflated(batch.raw.back()));
                batch.out.emplace_back(batch.raw.back().size(), 0xcd);
            }
            return batch;
        }();
        return made;
    }
    bool inflateAll(FbxArrayInflater& inflater) {
        bool sound = true;
        for (size_t i = 0; i < raw.size(); ++i)
            sound = inflater.inflateOrQueue(packed[i].data(), packed[i].size(), out[i].data(), out[i].size()) && sound;
        return inflater.inflateQueued() && sound;
    }
};

TEST(FbxArrayInflater, InflatesQueuedAndImmediateArraysToTheirBytes) {
    // Threads other than the pool's (another test may have started it already).
    const int others = taskCount() - int(FbxWorkerPool::instance().workerCount());
    for (int load = 0; load < 3; ++load) {
        Batch batch = Batch::sound();
        FbxArrayInflater inflater;
        ASSERT_TRUE(batch.inflateAll(inflater));
        EXPECT_EQ(inflater.queuedCount(), 0u);
        for (size_t i = 0; i < batch.raw.size(); ++i) EXPECT_TRUE(batch.out[i] == batch.raw[i]) << "array " << i;
    }
    // The workers are started once and kept: repeated loads add no threads.
    EXPECT_LE(FbxWorkerPool::instance().workerCount(), size_t(FbxArrayInflater::kMaxThreads) - 1);
    EXPECT_EQ(taskCount(), others + int(FbxWorkerPool::instance().workerCount()));
}

struct Damage {
    const char* label;
    void (*apply)(Bytes& packed);
};

const Damage damages[] = {
    {"FlippedBody", [](Bytes& p) { p[p.size() / 2] ^= 0x5a; }},
    {"WrongChecksum", [](Bytes& p) { p[p.size() - 1] ^= 0x01; }},
    {"CutShort", [](Bytes& p) { p.resize(p.size() * 3 / 4); }},
    {"PresetDictionary", [](Bytes& p) {  // a sound header that asks for a dictionary
         uint8_t flags = static_cast<uint8_t>((p[1] & 0xc0) | 0x20);
         while ((p[0] * 256 + flags) % 31 != 0) ++flags;
         p[1] = flags;
     }},
    {"NotZlib", [](Bytes& p) { p[0] = 0x08; }},
};

class DamagedArray : public ::testing::TestWithParam<Damage> {};

// Wherever the damaged array lies among the others, and whichever thread
// inflates it, the batch is refused; every task has ended by then (the
// targets are freed at once, which the sanitizer builds would catch), and
// the same inflater takes a sound batch afterwards.
TEST_P(DamagedArray, FailsTheBatchWithAllWorkEnded) {
    for (size_t damagedIndex : {size_t(0), size_t(1), size_t(5), size_t(10)}) {
        SCOPED_TRACE("damaged array " + std::to_string(damagedIndex));
        FbxArrayInflater inflater;
        {
            Batch batch = Batch::sound();
            GetParam().apply(batch.packed[damagedIndex]);
            EXPECT_FALSE(batch.inflateAll(inflater));
            EXPECT_EQ(inflater.queuedCount(), 0u);
        }
        Batch sound = Batch::sound();
        EXPECT_TRUE(sound.inflateAll(inflater));
        EXPECT_TRUE(sound.out[1] == sound.raw[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Fbx, DamagedArray, ::testing::ValuesIn(damages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return info.param.label; });

TEST(FbxArrayInflater, RefusesStreamsThatDoNotFillTheirArrayExactly) {
    const Bytes raw = meshLikeBytes(FbxArrayInflater::kQueuedBytes / 8 + 10, 3);
    const Bytes packed = deflated(raw);
    for (long delta : {-1L, 1L}) {
        FbxArrayInflater inflater;
        Bytes out(raw.size() + static_cast<size_t>(delta));
        EXPECT_TRUE(inflater.inflateOrQueue(packed.data(), packed.size(), out.data(), out.size()));
        EXPECT_FALSE(inflater.inflateQueued()) << "length off by " << delta;
    }
    Bytes small(64);
    EXPECT_FALSE(FbxArrayInflater::inflateExactly(packed.data(), packed.size(), small.data(), small.size()));
}

TEST(FbxArrayInflater, UsesABoundedNumberOfThreads) {
    EXPECT_GE(FbxArrayInflater::threadCount(), 1u);
    EXPECT_LE(FbxArrayInflater::threadCount(), FbxArrayInflater::kMaxThreads);
}

// A mesh whose arrays are all large enough to be queued.
std::vector<fbxtest::Record> largeArrays(std::vector<double>& vertices, std::vector<int32_t>& indices) {
    const size_t points = FbxArrayInflater::kQueuedBytes / 8;  // three times the queueing size in doubles
    for (size_t i = 0; i < points * 3; ++i) vertices.push_back(std::cos(double(i) * 0.001) * double(i % 13));
    for (size_t i = 0; i < points * 2; ++i) indices.push_back(i % 3 == 2 ? ~int32_t(i % points) : int32_t(i % points));
    fbxtest::Record geometry("Geometry", {fbxtest::Value::l(1), fbxtest::Value::name("Geometry", "G"), fbxtest::Value::s("Mesh")});
    geometry.add("Vertices", {fbxtest::Value::doubles64(vertices)});
    geometry.add("PolygonVertexIndex", {fbxtest::Value::ints32(indices)});
    geometry.add("Small", {fbxtest::Value::ints32({1, 2, 3})});
    return {geometry};
}

// In a big-endian file the queued arrays' numbers are turned into this
// machine's order only once they are inflated.
TEST(FbxBinaryParser, ReadsLargeZlibArraysInflatedTogether) {
    std::vector<double> vertices;
    std::vector<int32_t> indices;
    const std::vector<fbxtest::Record> file = largeArrays(vertices, indices);
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        Bytes bytes = fbxtest::writeBinary(file, {7400, true, bigEndian});
        FbxBinaryParser parser;
        FbxRecord root;
        ASSERT_TRUE(parser.parse(bytes.data(), bytes.size(), root)) << parser.error();
        FbxRecord& geometry = root.children[0];
        EXPECT_TRUE(realsOf(geometry.child("Vertices")->values[0]) == vertices);
        EXPECT_TRUE(intsOf(geometry.child("PolygonVertexIndex")->values[0]) ==
                    std::vector<int>(indices.begin(), indices.end()));
        EXPECT_EQ(intsOf(geometry.child("Small")->values[0]), (std::vector<int>{1, 2, 3}));
    }
}

TEST(FbxBinaryParser, RefusesADamagedLargeZlibArray) {
    std::vector<double> vertices;
    std::vector<int32_t> indices;
    Bytes bytes = fbxtest::writeBinary(largeArrays(vertices, indices), {7400, true});
    const std::string name = "PolygonVertexIndex";
    size_t at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) - bytes.begin();
    bytes[at + name.size() + 13 + 1000] ^= 0xff;  // past the type code and array header, inside the stream
    FbxBinaryParser parser;
    FbxRecord root;
    EXPECT_FALSE(parser.parse(bytes.data(), bytes.size(), root));
    EXPECT_EQ(parser.error(), "compressed array data is corrupt");
}

} // namespace
