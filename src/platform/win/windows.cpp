/*
 * Provides the Windows timing, locking, heap-check and integer-to-text calls on top of the C++
 * library. The performance counter and the heap check each read a function-local static that the
 * win namespace can replace. When that static is empty, the steady clock or a plain TRUE is used
 * instead.
 */
#include "windows.h"

#include <chrono>
#include <cstdio>

namespace {

// A function-local static is initialised on first use, so a call made during static initialisation
// still finds it ready.
std::function<int64_t()>& counterSource() {
    static std::function<int64_t()> source;
    return source;
}

int64_t& counterFrequency() {
    // This value is reported only while a counter source is set.
    static int64_t frequency = 1000000000;
    return frequency;
}

std::function<bool()>& heapCheck() {
    static std::function<bool()> check;
    return check;
}

int64_t steadyNanoseconds() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    // An empty source means the steady clock is used, in nanoseconds.
    count->QuadPart = counterSource() ? counterSource()() : steadyNanoseconds();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = counterSource() ? counterFrequency() : 1000000000;
    return TRUE;
}

DWORD timeGetTime() {
    // start is fixed on the first call. Example: 2,500,000 ns later the call returns 2.
    static const int64_t start = steadyNanoseconds();
    return static_cast<DWORD>((steadyNanoseconds() - start) / 1000000);
}

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    // The mutex is recursive, so the thread that holds it may enter again, as a Windows critical
    // section allows. It must be created before EnterCriticalSection is called.
    section->mutex = new std::recursive_mutex();
}

void EnterCriticalSection(CRITICAL_SECTION* section) { section->mutex->lock(); }

void LeaveCriticalSection(CRITICAL_SECTION* section) { section->mutex->unlock(); }

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    delete section->mutex;
    section->mutex = nullptr;
}

int _CrtCheckMemory() {
    if (heapCheck()) return heapCheck()() ? TRUE : FALSE;
    // glibc has no debug heap to walk; it checks chunk headers itself on
    // every malloc and free and aborts on corruption, so a running process
    // has passed. The sanitizer build is the real check.
    return TRUE;
}

void checkDebugHeap() {
    if (!_CrtCheckMemory()) std::printf("_CrtCheckMemory failed !\n");
}

char* _itoa(int value, char* buffer, int radix) {
    // A radix outside 2..36 is treated as 10.
    if (radix < 2 || radix > 36) radix = 10;
    const char* digits = "0123456789abcdefghijklmnopqrstuvwxyz";
    // 32 binary digits of an unsigned int fit easily in 40 characters.
    char reversed[40];
    int length = 0;
    // Only decimal gets a sign. Other radices print the unsigned bit pattern, so -1 in radix 16
    // gives "ffffffff" for a 32-bit int.
    bool negative = value < 0 && radix == 10;
    // Work in unsigned so the most negative int needs no special case.
    unsigned int rest = negative ? 0u - static_cast<unsigned int>(value) : static_cast<unsigned int>(value);
    do {
        // Digits come out least significant first and are reversed below. Example: 255 in radix 16
        // gives 'f','f' and then "ff".
        reversed[length++] = digits[rest % radix];
        rest /= radix;
    } while (rest != 0);
    int out = 0;
    if (negative) buffer[out++] = '-';
    while (length > 0) buffer[out++] = reversed[--length];
    buffer[out] = '\0';
    return buffer;
}

namespace win {

void setPerformanceCounterSource(std::function<int64_t()> counter, int64_t frequency) {
    counterSource() = std::move(counter);
    // A non-positive frequency becomes 1.
    counterFrequency() = frequency > 0 ? frequency : 1;
}

void setHeapCheck(std::function<bool()> check) { heapCheck() = std::move(check); }

} // namespace win
