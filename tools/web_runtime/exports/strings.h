#pragma once

#include <string>
#include <string_view>

#include "abi/webui/runtime_api.h"

// Texts cross the runtime's edge as terminated UTF-16; inside, the runtime keeps UTF-8.
namespace zarn::webrt::exports {

/// The UTF-8 form of a terminated UTF-16 text; empty for null and for a text that is not valid UTF-16.
std::string FromUnits(const char16_t* units);

void SetStringCallback(AweStringCallback callback);
/// Navigation and scripts fail by throwing, as the engine expects of them: a view whose page has gone can do
/// neither. Throws for a null view too.
void RequireLivePage(const AweWebView* view);

/// Hands the text to the engine's string callback and returns what that returned; null without a callback.
const char16_t* HandBack(std::string_view utf8);

}  // namespace zarn::webrt::exports
