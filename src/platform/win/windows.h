#pragma once
// The Windows services the game uses, on the C++ library: the performance
// counter, the millisecond timer, critical sections, the debug-heap check and
// integer-to-text. Keeps the Windows names so the game reads as it would there.
#include <cstdint>
#include <functional>
#include <mutex>

typedef int BOOL;
typedef unsigned long DWORD;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

union LARGE_INTEGER {
    struct {
        uint32_t LowPart;
        int32_t HighPart;
    } u;
    int64_t QuadPart;
};

// Monotonic clock in nanoseconds; frequency 1e9.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Milliseconds since the first call in the process.
DWORD timeGetTime();

struct CRITICAL_SECTION {
    std::recursive_mutex* mutex;
};
void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

// Heap consistency test: TRUE when the heap looks sound.
int _CrtCheckMemory();

// Runs _CrtCheckMemory and prints "_CrtCheckMemory failed !" when it fails.
void checkDebugHeap();

// Writes value in the given radix (2..36) into buffer, '-' first for a
// negative decimal; returns buffer. The caller sizes the buffer.
char* _itoa(int value, char* buffer, int radix);

namespace win {

// Test seams: replace the performance counter (ticks at the returned
// frequency) or the heap check. An empty function restores the real one.
void setPerformanceCounterSource(std::function<int64_t()> counter, int64_t frequency);
void setHeapCheck(std::function<bool()> check);

} // namespace win
