// Generated cases for checking the field formatter against the exact model: doubles where the
// digits are hard to get right (any bit pattern, values next to halves of the printed place,
// next to powers of ten and to the switch to the scientific form), with the widths and decimals
// of the programs and with any others.
#pragma once

#include <bit>
#include <cstdint>
#include <limits>
#include <random>

#include "tests/model/exact_binary.h"

namespace real_field_test {

struct FieldCase {
  double value;
  std::int32_t width;
  std::int32_t decimals;
};

class FieldCaseGenerator {
 public:
  explicit FieldCaseGenerator(std::uint64_t seed) : random_(seed) {}

  FieldCase Next() {
    FieldCase c{};
    c.value = Value();
    Format(c);
    return c;
  }

 private:
  std::int64_t Uniform(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
  }

  // `x` moved by up to `steps` units in the last place either way.
  double Nudge(double x, int steps) {
    const std::int64_t by = Uniform(-steps, steps);
    for (std::int64_t i = 0; i < (by < 0 ? -by : by); ++i) {
      x = std::nextafter(x, by < 0 ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity());
    }
    return x;
  }

  // num / den rounded to the nearest double, exactly.
  static double Nearest(const model::cpp_int& num, const model::cpp_int& den) {
    return model::ToDouble(model::RoundToFormat(false, num, den, model::kDouble));
  }

  static model::cpp_int TenTo(int k) { return boost::multiprecision::pow(model::cpp_int(10), k); }

  double Value() {
    const bool negative = Uniform(0, 1) == 1;
    double x = 0;
    switch (Uniform(0, 7)) {
      case 0:  // any bit pattern: subnormals, infinities, NaNs included
        return std::bit_cast<double>(static_cast<std::uint64_t>(random_()));
      case 1: {  // next to k/200: the half of the second decimal
        const std::int64_t k = Uniform(0, 2'000'000);
        x = Nudge(Nearest(k, 200), 2);
        break;
      }
      case 2: {  // next to k/2 and k/2000: the halves of 0 and of 3 decimals
        const std::int64_t k = Uniform(0, 20'000'000);
        x = Nudge(Uniform(0, 1) == 1 ? Nearest(k, 2) : Nearest(k, 2000), 2);
        break;
      }
      case 3: {  // next to 10^j and to 10^j − 1/2, across the whole range
        const int j = static_cast<int>(Uniform(-330, 310));
        const model::cpp_int one = 1;
        x = j >= 0 ? Nearest(TenTo(j) * 2 - Uniform(0, 1), 2) : Nearest(one, TenTo(-j));
        x = Nudge(x, 3);
        break;
      }
      case 4:  // next to 2^120, where the scientific form begins
        x = Nudge(0x1p120, 4);
        break;
      case 5: {  // typical results: 17 random significant digits at a moderate scale
        const model::cpp_int digits = Uniform(10'000'000'000'000'000, 99'999'999'999'999'999);
        const int scale = static_cast<int>(Uniform(-22, 20));
        x = scale >= 0 ? Nearest(digits * TenTo(scale), TenTo(16))
                       : Nearest(digits, TenTo(16 - scale));
        break;
      }
      case 6:  // just above 2^e, where the estimate of the decimal exponent is decided
        x = std::ldexp(1.0 + static_cast<double>(Uniform(0, std::int64_t{1} << 45)) * 0x1p-52,
                       static_cast<int>(Uniform(-1074, 1023)));
        break;
      default:  // any finite double: uniform exponent and significand
        x = std::ldexp(1.0 + static_cast<double>(Uniform(0, (std::int64_t{1} << 52) - 1)) * 0x1p-52,
                       static_cast<int>(Uniform(-1074, 1023)));
        break;
    }
    return negative ? -x : x;
  }

  void Format(FieldCase& c) {
    switch (Uniform(0, 7)) {
      case 0:
        c.width = 5, c.decimals = 2;
        return;
      case 1:
        c.width = 10, c.decimals = 2;
        return;
      case 2:
        c.width = 8, c.decimals = 0;
        return;
      case 3:  // negative decimals: the scientific form for every value
        c.width = static_cast<std::int32_t>(Uniform(-3, 40));
        c.decimals = Uniform(0, 3) == 0 ? std::numeric_limits<std::int32_t>::min()
                                        : static_cast<std::int32_t>(Uniform(-20, -1));
        return;
      case 4:  // extremes of both
        c.width = Extreme();
        c.decimals = Extreme();
        return;
      default:
        c.width = static_cast<std::int32_t>(Uniform(-3, 300));
        c.decimals =
            static_cast<std::int32_t>(Uniform(0, 3) == 0 ? Uniform(17, 260) : Uniform(0, 16));
        return;
    }
  }

  std::int32_t Extreme() {
    constexpr std::int32_t kExtremes[] = {
        std::numeric_limits<std::int32_t>::min(), -1, 0, 215, 216, 217, 255, 256, 100'000,
        std::numeric_limits<std::int32_t>::max()};
    return kExtremes[Uniform(0, std::size(kExtremes) - 1)];
  }

  std::mt19937_64 random_;
};

}  // namespace real_field_test
