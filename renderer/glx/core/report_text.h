#pragma once

#include <cstddef>
#include <cstdint>

// Words and figures that GLx's reports share.

constexpr const char* GLX_YesNo(bool value) { return value ? "yes" : "no"; }
constexpr const char* GLX_TextOr(const char* text, const char* otherwise) { return text && *text ? text : otherwise; }
constexpr const char* GLX_ShaderLabel(const char* name) { return GLX_TextOr(name, "<unnamed>"); }

constexpr size_t kGLxMegabyte = 1 << 20;
constexpr double GLX_Megabytes(uint64_t bytes) { return static_cast<double>(bytes) / kGLxMegabyte; }

/// The name of an enumerator, from a table in the enumeration's order.
template <typename Enum, size_t Count>
constexpr const char* GLX_NameIn(const char* const (&names)[Count], Enum value) {
    return static_cast<size_t>(value) < Count ? names[static_cast<size_t>(value)] : "unknown";
}
