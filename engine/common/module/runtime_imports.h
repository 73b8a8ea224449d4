#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "base/math/scalar.h"
#include "base/math/trig.h"

// The part of the C library that the import tables offer to modules without one of their own.

inline intptr_t ReturnZeroRoutine() { return 0; }
inline void EmptyRoutine() {}

inline void* ModuleImport_MemorySet(void* destination, int value, size_t count) {
    return std::memset(destination, value, count);
}
inline void* ModuleImport_MemoryCopy(void* destination, const void* source, size_t count) {
    return std::memmove(destination, source, count);
}
/// Fills the rest with zeros, and adds no terminator to a text that is too long.
inline char* ModuleImport_CopyString(char* destination, const char* source, size_t count) {
    return std::strncpy(destination, source, count);
}

inline float ModuleImport_Sine(float radians) { return B_Sin(radians); }
inline float ModuleImport_Cosine(float radians) { return B_Cos(radians); }
inline float ModuleImport_ArcTangent2(float y, float x) { return static_cast<float>(B_ArcTan2(y, x)); }
inline float ModuleImport_SquareRoot(float value) { return B_Sqrt(value); }
inline float ModuleImport_Floor(float value) { return __builtin_floorf(value); }
inline float ModuleImport_Ceiling(float value) { return __builtin_ceilf(value); }

/// A buffer as a module passes it. It is empty when it is null or its size is not positive.
inline std::span<char> ModuleBuffer(char* buffer, int size) {
    return {buffer, buffer && size > 0 ? static_cast<size_t>(size) : 0};
}
