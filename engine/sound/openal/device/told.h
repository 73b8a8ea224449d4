#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/math/vec3.h"

// What an OpenAL object was last told, so that a value it already holds is not sent again. A value is the same only
// bit for bit, so that what the object holds does not depend on whether it was sent again.

inline bool OpenAL_SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
inline bool OpenAL_SameBits(Vec3 a, Vec3 b) {
    return OpenAL_SameBits(a.x, b.x) && OpenAL_SameBits(a.y, b.y) && OpenAL_SameBits(a.z, b.z);
}
template <typename Value>
requires std::is_integral_v<Value> || std::is_enum_v<Value>
bool OpenAL_SameBits(Value a, Value b) { return a == b; }
template <typename First, typename Second>
bool OpenAL_SameBits(const std::pair<First, Second>& a, const std::pair<First, Second>& b) {
    return OpenAL_SameBits(a.first, b.first) && OpenAL_SameBits(a.second, b.second);
}

/// Whether the value has to be sent. Nothing is known of a value that was never told.
template <typename Value>
bool OpenAL_Differs(const std::optional<Value>& told, Value value) {
    return !told || !OpenAL_SameBits(*told, value);
}

/// Notes the value, and tells whether it has to be sent.
template <typename Value>
bool OpenAL_Changes(std::optional<Value>& told, Value value) {
    if (!OpenAL_Differs(told, value)) return false;
    told = value;
    return true;
}
