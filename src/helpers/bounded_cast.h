#pragma once
// Integer narrowing that checks the range: a value the target type cannot hold ends the program.
#include <limits>
#include <type_traits>
#include <utility>

namespace vesk::helpers {

[[noreturn]] void overrun_high();
[[noreturn]] void overrun_low();

template <typename To, typename From>
To cast(From value) {
  static_assert(std::is_integral_v<To> && std::is_integral_v<From>, "bounded casts are for integers");
  if (std::cmp_greater(value, std::numeric_limits<To>::max())) {
    overrun_high();
  }
  if (std::cmp_less(value, std::numeric_limits<To>::min())) {
    overrun_low();
  }
  return static_cast<To>(value);
}

}  // namespace vesk::helpers
