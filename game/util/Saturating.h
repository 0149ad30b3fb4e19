#pragma once
// Counters and the coin balance stop at the ends of their type instead of wrapping: a level
// counter at its largest value stays there on the next win, it never turns negative.

#include <limits>
#include <type_traits>

namespace Kestrova::Util {

template <typename T>
T SaturatingAdd(T a, T b)
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T sum{};
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <typename T>
T SaturatingMultiply(T a, T b)
{
    static_assert(std::is_integral_v<T> && std::is_signed_v<T>);
    T product{};
    if (!__builtin_mul_overflow(a, b, &product)) return product;
    return (a < 0) == (b < 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

}  // namespace Kestrova::Util
