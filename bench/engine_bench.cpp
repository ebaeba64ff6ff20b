// DispatchKey throughput on what a person types: numbers with points and exponents,
// operators, functions, parentheses and =, in the floating and integer modes, with no
// drawing context. The allocation counter must stay at 0 per key once the engine has run.
// Also the display's number texts against the C library's printf and strtold.
#include "calc/engine/decimal.h"
#include "calc/engine/engine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<long> allocations{0};

} // namespace

// Out of line, so that the compiler pairs every new with a delete rather than with the
// malloc and free inside them.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::vector<KeyCode> Keys(std::initializer_list<const char*> words)
{
    std::vector<KeyCode> keys;
    for (const char* w : words) {
        const std::string s = w;
        if (s == "inv") keys.push_back(KEY_INVERSE);
        else if (s == "sqrt") keys.push_back(KEY_SQUARE_ROOT);
        else if (s == "sqr") keys.push_back(KEY_SQUARE);
        else if (s == "sin") keys.push_back(KEY_SIN);
        else if (s == "log") keys.push_back(KEY_LOG);
        else if (s == "ln") keys.push_back(KEY_LN);
        else if (s == "^") keys.push_back(KEY_POWER);
        else if (s == "1/x") keys.push_back(KEY_RECIPROCAL);
        else if (s == "EE") keys.push_back(KEY_EXPONENT);
        else if (s == "+-") keys.push_back(KEY_FLIP_SIGN);
        else if (s == "=") keys.push_back(KEY_ENTER);
        else if (s == "m+") keys.push_back(KEY_MEM_ADD);
        else if (s == "mr") keys.push_back(KEY_MEM_RECALL);
        else if (s == "sto") keys.push_back(KEY_STORE);
        else if (s == "rcl") keys.push_back(KEY_RECALL);
        else if (s == "AC") keys.push_back(KEY_CLEAR_ALL);
        else
            for (char c : s)
                keys.push_back(KeyCode(c));
    }
    return keys;
}

// One round of ordinary calculations; it ends with AC so the rounds repeat the same work.
const std::vector<KeyCode>& FloatingStream()
{
    static const std::vector<KeyCode> keys = Keys({
        "12.5", "+", "3", "*", "4", "=",
        "(", "2", "+", "3", ")", "*", "(", "7", "-", "1.25", ")", "=",
        "2", "^", "10", "/", "1.5", "EE", "3", "=",
        "30", "sin", "+", "0.5", "inv", "sin", "=",
        "144", "sqrt", "*", "2", "sqr", "-", "100", "log", "=",
        "6.02", "EE", "23", "+-", "*", "9.81", "=", "m+",
        "1", "/", "7", "=", "sto", "0", "5", "rcl", "0", "5", "1/x", "=",
        "2.718", "ln", "+", "mr", "=", "AC",
    });
    return keys;
}

const std::vector<KeyCode>& IntegerStream()
{
    static const std::vector<KeyCode> keys = Keys({
        "255", "+", "17", "*", "3", "=", "(", "1000", "-", "24", ")", "/", "8", "=",
        "4096", "+", "(", "12", "*", "12", ")", "=", "AC",
    });
    return keys;
}

void Run(benchmark::State& state, DisplayMode mode, const std::vector<KeyCode>& keys)
{
    ResetEngine();
    DisplayContext() = nullptr;
    if (mode != MODE_SCIENTIFIC)
        DispatchKey(mode == MODE_DECIMAL ? KEY_MODE_DECIMAL : KEY_MODE_ENGINEERING);
    for (KeyCode k : keys) // start-up: first use of the number locale and the library
        DispatchKey(k);
    long dispatched = 0;
    long allocated = 0; // by the engine alone, not by the benchmark's own bookkeeping
    for (auto _ : state) {
        long before = allocations.load(std::memory_order_relaxed);
        for (KeyCode k : keys)
            DispatchKey(k);
        allocated += allocations.load(std::memory_order_relaxed) - before;
        dispatched += long(keys.size());
    }
    state.SetItemsProcessed(dispatched);
    state.counters["allocs_per_key"] = benchmark::Counter(double(allocated) / double(dispatched ? dispatched : 1));
    state.counters["allocs_total"] = benchmark::Counter(double(allocated));
    benchmark::DoNotOptimize(Engine().displayValue);
}

void BM_DispatchScientific(benchmark::State& state) { Run(state, MODE_SCIENTIFIC, FloatingStream()); }
void BM_DispatchEngineering(benchmark::State& state) { Run(state, MODE_ENGINEERING, FloatingStream()); }
void BM_DispatchDecimal(benchmark::State& state) { Run(state, MODE_DECIMAL, IntegerStream()); }

BENCHMARK(BM_DispatchScientific);
BENCHMARK(BM_DispatchEngineering);
BENCHMARK(BM_DispatchDecimal);

// The display's number texts against the C library's, in the same run: the fixed form of
// values as a calculation shows them and the reading of typed entries. The counters say how
// many times faster ours are.
void BM_NumberTextsAgainstCLibrary(benchmark::State& state)
{
    const long double values[] = {12.5L, 66.0L, 3.0L, -1.25L, 1024.0L, 0.5L, 6.02e23L / 9.81L, 1.0L / 7.0L, 2.718L,
                                  144.0L, 0.000123L, 987654321.125L, -0.0L, 1e18L, 5.5e-5L, 42.0L};
    const char* const entries[] = {"12.5", "3", "1.25", "1024.", "0.5", "9.81", "6.02", "144", "2.718", "0.000123",
                                   "987654321.125", "7", "100", "30", "1.5", "42"};
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, library{};
    char text[41];
    long double sum = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int d = 0; d < 10; ++d)
            for (long double x : values)
                benchmark::DoNotOptimize(FormatFixed(text, sizeof text, x, d));
        for (const char* e : entries)
            sum += ParseDecimal(e);
        auto t1 = Clock::now();
        for (int d = 0; d < 10; ++d)
            for (long double x : values)
                benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%-*.*Lf", FIXED_FIELD_WIDTH, d, x));
        for (const char* e : entries)
            sum += std::strtold(e, nullptr);
        auto t2 = Clock::now();
        ours += t1 - t0;
        library += t2 - t1;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["times_faster"] = std::chrono::duration<double>(library) / std::chrono::duration<double>(ours);
}
BENCHMARK(BM_NumberTextsAgainstCLibrary);

} // namespace

BENCHMARK_MAIN();
