/*
 * Exercises a shim for the Windows API: _itoa across several radixes and INT_MIN,
 * QueryPerformanceCounter and QueryPerformanceFrequency driven by an installable tick source,
 * critical sections entered twice by one thread, and checkDebugHeap printing only when its check
 * fails. Tests that install a hook through a win:: setter reset it with nullptr before ending, so
 * later tests see the default.
 */
#include "windows.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

#include "support/consolecapture.h"

namespace {

struct ItoaCase {
    int value;
    int radix;
    const char* text;
};

class ItoaTest : public ::testing::TestWithParam<ItoaCase> {};

TEST_P(ItoaTest, WritesDigitsInRadix) {
    // 40 bytes hold any 32-bit value in radix 2 (32 digits), plus a sign and the terminator.
    char buffer[40];
    const ItoaCase& c = GetParam();
    // _itoa must return the very buffer it filled.
    EXPECT_EQ(buffer, _itoa(c.value, buffer, c.radix));
    EXPECT_STREQ(c.text, buffer);
}

INSTANTIATE_TEST_SUITE_P(Values, ItoaTest,
                         ::testing::Values(ItoaCase{0, 10, "0"}, ItoaCase{7, 10, "7"},
                                           ItoaCase{12, 10, "12"}, ItoaCase{99, 10, "99"},
                                           ItoaCase{-45, 10, "-45"},
                                           ItoaCase{INT_MIN, 10, "-2147483648"},
                                           ItoaCase{255, 16, "ff"}, ItoaCase{5, 2, "101"}),
                         [](const ::testing::TestParamInfo<ItoaCase>& info) {
                             // Named by index, because texts such as "-45" cannot appear in a
                             // gtest name.
                             return "case" + std::to_string(info.index);
                         });

TEST(PerformanceCounter, FollowsInstalledSourceAndRestores) {
    int64_t ticks = 1000;
    // The lambda captures ticks by reference, so setting ticks to 1060 changes the next reading;
    // 60 becomes the reported frequency.
    win::setPerformanceCounterSource([&ticks] { return ticks; }, 60);
    LARGE_INTEGER count, frequency;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&count);
    EXPECT_EQ(60, frequency.QuadPart);
    EXPECT_EQ(1000, count.QuadPart);
    ticks = 1060;
    QueryPerformanceCounter(&count);
    EXPECT_EQ(1060, count.QuadPart);

    // A null source restores the default: a frequency of 1000000000 and readings that never go
    // backwards.
    win::setPerformanceCounterSource(nullptr, 0);
    QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER first, second;
    QueryPerformanceCounter(&first);
    QueryPerformanceCounter(&second);
    EXPECT_EQ(1000000000, frequency.QuadPart);
    EXPECT_GE(second.QuadPart, first.QuadPart);
}

TEST(CriticalSection, IsReentrantOnOneThread) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
    // The test expects DeleteCriticalSection to leave the section's mutex pointer null.
    EXPECT_EQ(nullptr, section.mutex);
}

TEST(DebugHeap, FailedCheckPrintsItsLineAndPassingCheckPrintsNothing) {
    // A check that always fails forces the printed line; passing nullptr at 230 restores a check
    // the test expects to pass.
    win::setHeapCheck([] { return false; });
    testsupport::ConsoleCapture failing;
    checkDebugHeap();
    EXPECT_EQ("_CrtCheckMemory failed !\n", failing.finish());

    win::setHeapCheck(nullptr);
    testsupport::ConsoleCapture passing;
    checkDebugHeap();
    EXPECT_EQ("", passing.finish());
}

} // namespace
