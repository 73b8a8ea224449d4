#pragma once

#include <cstdint>
#include <string>

#include "tools/web_runtime/json/json.h"

// A script's value, as the browser describes it ({"type", "subtype", "value", "unserializableValue"}), read the way
// the page's own script would convert it.
namespace zarn::webrt::runtime {

/// ToInt32 of the value: whole numbers wrap into 32 bits; what is not a number counts as its numeric value, else 0.
int32_t JsToInteger(const json::Value& description);
/// String(value).
std::string JsToString(const json::Value& description);

}  // namespace zarn::webrt::runtime
