#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/compiler.h"

// Engine text made safe inside the page's scripts, and bounded JSON built from it. Every destination is a buffer
// and its size in bytes, always terminated; a null or empty destination is left alone.

/// The text as the inside of a JSON string. Stops before an escape that does not fit whole.
void CL_WebHost_JsonEscape(const char* text, char* dst, size_t size);
/// The same, as a string: what a buffer of `bytes` would hold, up to its terminator.
std::string CL_WebHost_JsonEscaped(std::string_view text, size_t bytes);
/// A `JSON.parse('…')` expression that gives the page the JSON text as data; "{}" for an empty one.
std::string CL_WebHost_JsonParseLiteral(std::string_view jsonText);
/// Its length, without building it.
size_t CL_WebHost_JsonParseLiteralLength(std::string_view jsonText);
/// Writes it, unterminated, at `dst`, which holds at least its length; gives the bytes written.
size_t CL_WebHost_WriteJsonParseLiteral(std::string_view jsonText, char* dst);
/// Appends the formatted piece only when it fits whole; false, with `dst` unchanged, when it does not.
bool CL_WebHost_JsonAppendWhole(char* dst, size_t size, const char* format, ...) ZARN_PRINTF(3, 4);
/// Appends what fits of the formatted piece.
void CL_WebHost_JsonAppendf(char* dst, size_t size, const char* format, ...) ZARN_PRINTF(3, 4);

/// A cleared buffer for a script or a list that the page is given, or null when the memory cannot be had: these are
/// large, and running short of memory fails only the delivery that wanted one.
std::unique_ptr<char[]> CL_WebHost_NewText(size_t bytes);
/// Asked before each such buffer; true refuses it, as a heap short of memory would. Null refuses nothing. Lets a
/// test reach the paths without memory.
using WebTextRefusal = bool (*)(size_t bytes);
void CL_WebHost_SetTextRefusal(WebTextRefusal refusal);
