#pragma once
// What the whole process pays over the calls a benchmark row measures:
// processor time of all threads and minor page faults (getrusage), and its
// peak resident memory since the row began (the kernel's high-water mark,
// reset when the row begins), beside what it held then (start_MB: blocks
// kept from earlier rows, a GL context).
#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

class ProcessCost {
public:
    ProcessCost();

    // Times f() as one call and returns its wall time in seconds.
    template <typename F> double measure(const F& f) {
        rusage before, after;
        getrusage(RUSAGE_SELF, &before);
        const auto start = std::chrono::steady_clock::now();
        f();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        getrusage(RUSAGE_SELF, &after);
        add(before, after);
        return wall;
    }

    // Counters a call: cpu_ms, faults; and peak_MB, start_MB.
    void report(benchmark::State& state) const;

private:
    void add(const rusage& before, const rusage& after);

    long startKb = 0;
    double cpuSeconds = 0;
    long faults = 0;
    long calls = 0;
};
