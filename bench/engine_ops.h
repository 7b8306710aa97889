// Helpers that run the same way on both engines: they only use what brendok::Statement and
// NativeStatement have in common.
#pragma once

#include "engine/database.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <exception>
#include <variant>
#include <vector>

namespace brendok::bench {

struct Tally {
    std::int64_t rows = 0;
    double total = 0; // sum of one numeric column, to compare results across engines
};

inline double AsNumber(const SqlValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v.value()))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v.value()))
        return *d;
    return 0;
}

// Steps through every row and reads every column: fetching the result is part of a query.
template <class Stmt> Tally ReadAll(Stmt& stmt, int sumColumn = -1) {
    Tally tally;
    const int columns = stmt.columnCount();
    while (stmt.step()) {
        ++tally.rows;
        for (int i = 0; i < columns; ++i) {
            const SqlValue v = stmt.value(i);
            if (i == sumColumn)
                tally.total += AsNumber(v);
            benchmark::DoNotOptimize(v);
        }
    }
    return tally;
}

// Ids in 1..count in a scattered but fixed order, the same for both engines.
class IdSequence {
public:
    IdSequence(std::int64_t count, std::uint64_t seed) : m_count(count), m_state(seed) {}
    std::int64_t next() {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::int64_t>((m_state >> 33) % static_cast<std::uint64_t>(m_count)) + 1;
    }

private:
    std::int64_t m_count;
    std::uint64_t m_state;
};

// Runs a case body; a failure marks the case as failed instead of ending the whole run.
template <class Body> void Guarded(benchmark::State& state, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds since `start`, for cases that time each step themselves.
inline double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace brendok::bench
