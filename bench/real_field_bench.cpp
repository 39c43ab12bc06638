// FormatRealField at the widths and decimals of the programs, on the kind of values they print,
// with glibc's snprintf of the same values measured beside it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "console/conversions/field_text.h"

namespace {

// Radii as typed, the volumes of those spheres, and averages of a few whole numbers.
const std::vector<double>& Radii() {
  static const std::vector<double> values = {1.0,  2.5,  5.0,   7.25, 10.0,
                                             12.5, 0.75, 100.0, 3.3,  42.0};
  return values;
}

const std::vector<double>& Volumes() {
  static const std::vector<double> values = [] {
    std::vector<double> volumes;
    constexpr double kFourThirdsPi = 4.188790204786391;
    for (const double r : Radii()) volumes.push_back(kFourThirdsPi * r * r * r);
    return volumes;
  }();
  return values;
}

const std::vector<double>& Averages() {
  static const std::vector<double> values = {3.0,         4.5, 17.0 / 3.0,    250.5, 1000.25,
                                             -38.0 / 3.0, 0.5, 99999.0 / 7.0, 2.75,  -1.5};
  return values;
}

const std::vector<double>& ValuesFor(int set) {
  switch (set) {
    case 0:
      return Radii();
    case 1:
      return Volumes();
    default:
      return Averages();
  }
}

const char* SetName(int set) {
  switch (set) {
    case 0:
      return "radii";
    case 1:
      return "volumes";
    default:
      return "averages";
  }
}

// Arguments: width, decimals, value set.
void BM_FormatRealField(benchmark::State& state) {
  const auto width = static_cast<std::int32_t>(state.range(0));
  const auto decimals = static_cast<std::int32_t>(state.range(1));
  const std::vector<double>& values = ValuesFor(static_cast<int>(state.range(2)));
  std::size_t i = 0;
  for (auto _ : state) {
    console::FieldText field = console::FormatRealField(values[i], width, decimals);
    benchmark::DoNotOptimize(field);
    if (++i == values.size()) i = 0;
  }
  state.SetLabel(SetName(static_cast<int>(state.range(2))));
}

// snprintf("%*.*f") with the same width and decimals: "%5.2f", "%10.2f", "%8.0f".
void BM_Snprintf(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto decimals = static_cast<int>(state.range(1));
  const std::vector<double>& values = ValuesFor(static_cast<int>(state.range(2)));
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    const int length = std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, values[i]);
    benchmark::DoNotOptimize(length);
    benchmark::DoNotOptimize(buffer);
    if (++i == values.size()) i = 0;
  }
  state.SetLabel(SetName(static_cast<int>(state.range(2))));
}

// The programs' fields: spherevar (5/2 radius and volume), sphereret (10/2 radius, 5/2
// volume), meancalc (8/0 average).
void ProgramFields(benchmark::internal::Benchmark* b) {
  b->Args({5, 2, 0})->Args({5, 2, 1})->Args({10, 2, 0})->Args({8, 0, 2});
}

BENCHMARK(BM_FormatRealField)->Apply(ProgramFields);
BENCHMARK(BM_Snprintf)->Apply(ProgramFields);

}  // namespace

BENCHMARK_MAIN();
