#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The browser carries response bodies and frames as base64 (the standard alphabet, padded).
namespace zarn::webrt::text {

void AppendBase64(std::string& out, std::span<const uint8_t> bytes);
/// Replaces `out` with the decoded bytes. False, with `out` cleared, when the text is not padded base64.
bool DecodeBase64(std::string_view encoded, std::vector<uint8_t>& out);

}  // namespace zarn::webrt::text
