// The cost of one operation of the software extended format beside the x87's long double, as
// throughput over arrays of operands: each operation reads its operands from memory and writes
// its result back, so nothing can be folded or kept in registers across iterations. The
// operands are what the conversions meet: values of ordinary magnitude, mostly from doubles.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "console/conversions/extended/soft_shortcuts.h"

namespace {

using console::SoftExtended;

constexpr std::size_t kCount = 1024;

// Doubles of ordinary magnitude, spread over a few binades and signs (a fixed linear
// congruential sequence, the same every run).
std::vector<double> Doubles(std::uint64_t seed) {
  std::vector<double> values(kCount);
  for (double& value : values) {
    seed = seed * 6364136223846793005 + 1442695040888963407;
    const double fraction = static_cast<double>(seed >> 11) / 9007199254740992.0;  // [0, 1)
    value = (1 + fraction) * static_cast<double>(1 << ((seed >> 3) % 16));
    if (seed & 1) value = -value;
  }
  return values;
}

template <typename T>
std::vector<T> Operands(std::uint64_t seed) {
  std::vector<T> values;
  for (const double d : Doubles(seed)) values.push_back(static_cast<T>(d));
  return values;
}

template <typename T, typename Operation>
void Binary(benchmark::State& state, Operation operation) {
  const std::vector<T> a = Operands<T>(1);
  const std::vector<T> b = Operands<T>(2);
  std::vector<T> result(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) result[i] = operation(a[i], b[i]);
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

template <typename T>
void Add(benchmark::State& state) {
  Binary<T>(state, [](T x, T y) { return x + y; });
}
template <typename T>
void Mul(benchmark::State& state) {
  Binary<T>(state, [](T x, T y) { return x * y; });
}
template <typename T>
void Div(benchmark::State& state) {
  Binary<T>(state, [](T x, T y) { return x / y; });
}

// A whole number of up to ten digits divided by 10^f, f from 1 to 7, as the number readers
// convert a short decimal: the divisors are the exactly held powers of ten.
template <typename T>
void DivPowerOfTen(benchmark::State& state) {
  std::vector<T> digits(kCount);
  std::vector<T> powers(kCount);
  std::uint64_t seed = 3;
  for (std::size_t i = 0; i < kCount; ++i) {
    seed = seed * 6364136223846793005 + 1442695040888963407;
    digits[i] = static_cast<T>(static_cast<std::int64_t>((seed >> 20) % 10000000000));
    std::int64_t power = 10;
    for (std::size_t f = 1; f < 1 + i % 7; ++f) power *= 10;
    powers[i] = static_cast<T>(power);
  }
  std::vector<T> result(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) result[i] = digits[i] / powers[i];
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

template <typename T>
void FromDouble(benchmark::State& state) {
  const std::vector<double> a = Doubles(1);
  std::vector<T> result(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) result[i] = static_cast<T>(a[i]);
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

// Values with all 64 significand bits in use, so that the store has to round.
template <typename T>
void ToDouble(benchmark::State& state) {
  const std::vector<T> a = Operands<T>(1);
  const std::vector<T> b = Operands<T>(2);
  std::vector<T> values(kCount);
  for (std::size_t i = 0; i < kCount; ++i) values[i] = a[i] / b[i];
  std::vector<double> result(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) result[i] = static_cast<double>(values[i]);
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

// A digit gathered as the number readers gather it: m = m x 10 + d.
template <typename T>
void MultiplyAddDigit(benchmark::State& state) {
  const std::vector<T> a = Operands<T>(1);
  std::vector<T> result(kCount);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) result[i] = a[i] * 10 + static_cast<int>(i % 10);
    benchmark::DoNotOptimize(result.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

}  // namespace

BENCHMARK(Add<long double>)->Name("add/x87");
BENCHMARK(Add<SoftExtended>)->Name("add/soft");
BENCHMARK(Mul<long double>)->Name("mul/x87");
BENCHMARK(Mul<SoftExtended>)->Name("mul/soft");
BENCHMARK(Div<long double>)->Name("div/x87");
BENCHMARK(Div<SoftExtended>)->Name("div/soft");
BENCHMARK(DivPowerOfTen<long double>)->Name("div_power_of_ten/x87");
BENCHMARK(DivPowerOfTen<SoftExtended>)->Name("div_power_of_ten/soft");
BENCHMARK(FromDouble<long double>)->Name("from_double/x87");
BENCHMARK(FromDouble<SoftExtended>)->Name("from_double/soft");
BENCHMARK(ToDouble<long double>)->Name("to_double/x87");
BENCHMARK(ToDouble<SoftExtended>)->Name("to_double/soft");
BENCHMARK(MultiplyAddDigit<long double>)->Name("times_ten_plus_digit/x87");
BENCHMARK(MultiplyAddDigit<SoftExtended>)->Name("times_ten_plus_digit/soft");

BENCHMARK_MAIN();
