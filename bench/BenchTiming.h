// Plain timing for the benchmark programs: the median cost of one operation over many timed
// batches, each prepared by an untimed step.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Runs `prepare()` untimed, then `op()` perBatch times timed, `batches` times over; returns the
// median nanoseconds per op.
template <class Prepare, class Op>
double MedianNsPerOp(int batches, int perBatch, Prepare prepare, Op op)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(batches));
    for (int b = 0; b < batches; ++b) {
        prepare();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < perBatch; ++i) op();
        const std::chrono::duration<double, std::nano> took = Clock::now() - start;
        samples.push_back(took.count() / perBatch);
    }
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end());
    return samples[samples.size() / 2];
}

inline void PrintResult(const char* what, double ns)
{
    if (ns >= 1e6) std::printf("%-58s %10.3f ms\n", what, ns / 1e6);
    else if (ns >= 1e3) std::printf("%-58s %10.3f us\n", what, ns / 1e3);
    else std::printf("%-58s %10.1f ns\n", what, ns);
}
