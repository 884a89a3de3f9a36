/*
 * Sums the CPU time and minor page faults of measured calls from getrusage differences, and reads
 * resident memory from /proc/self/status. The constructor resets the kernel's peak and records the
 * starting size, add accumulates each call, and report turns the totals into per-call counters.
 */
#include "processcost.h"

#include <cstdio>

namespace {

double cpuSecondsOf(const rusage& usage) {
    // Seconds and microseconds are summed separately: 1 s + 250000 µs user and 0 s + 500000 µs
    // system give 1.75.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// One "Name: %ld kB" line of /proc/self/status, 0 when it cannot be read.
long statusKb(const char* format) {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char text[256];
    long kb = 0;
    while (std::fgets(text, sizeof(text), status))
        if (std::sscanf(text, format, &kb) == 1) break;
    std::fclose(status);
    return kb;
}

} // namespace

ProcessCost::ProcessCost() {
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);  // resets the peak to what is resident now
        std::fclose(refs);
    }
    startKb = statusKb("VmRSS: %ld kB");
}

void ProcessCost::add(const rusage& before, const rusage& after) {
    cpuSeconds += cpuSecondsOf(after) - cpuSecondsOf(before);
    faults += after.ru_minflt - before.ru_minflt;
    ++calls;
}

void ProcessCost::report(benchmark::State& state) const {
    // With no calls there is nothing to average, and dividing would fail.
    if (calls == 0) return;
    state.counters["cpu_ms"] = cpuSeconds * 1e3 / calls;
    state.counters["faults"] = double(faults) / calls;
    // The peak is read now, so it spans everything since the constructor reset it.
    state.counters["peak_MB"] = statusKb("VmHWM: %ld kB") / 1024.0;
    state.counters["start_MB"] = startKb / 1024.0;
}
