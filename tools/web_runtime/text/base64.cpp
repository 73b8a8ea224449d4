#include "tools/web_runtime/text/base64.h"

#include <array>

namespace zarn::webrt::text {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr size_t kGroupBytes = 3;
constexpr size_t kGroupChars = 4;
constexpr uint8_t kNotInAlphabet = 0xFF;

constexpr std::array<uint8_t, 256> MakeDecodeTable() {
    std::array<uint8_t, 256> table{};
    table.fill(kNotInAlphabet);
    for (size_t i = 0; i < kAlphabet.size(); ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
    return table;
}
constexpr std::array<uint8_t, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

void AppendBase64(std::string& out, std::span<const uint8_t> bytes) {
    out.reserve(out.size() + (bytes.size() + kGroupBytes - 1) / kGroupBytes * kGroupChars);
    size_t at = 0;
    for (; at + kGroupBytes <= bytes.size(); at += kGroupBytes) {
        const uint32_t group = static_cast<uint32_t>(bytes[at]) << 16 | bytes[at + 1] << 8 | bytes[at + 2];
        out += kAlphabet[group >> 18 & 63];
        out += kAlphabet[group >> 12 & 63];
        out += kAlphabet[group >> 6 & 63];
        out += kAlphabet[group & 63];
    }
    const size_t rest = bytes.size() - at;
    if (rest == 0) return;
    uint32_t group = static_cast<uint32_t>(bytes[at]) << 16;
    if (rest == 2) group |= bytes[at + 1] << 8;
    out += kAlphabet[group >> 18 & 63];
    out += kAlphabet[group >> 12 & 63];
    out += rest == 2 ? kAlphabet[group >> 6 & 63] : kPad;
    out += kPad;
}

bool DecodeBase64(std::string_view encoded, std::vector<uint8_t>& out) {
    out.clear();
    if (encoded.size() % kGroupChars != 0) return false;
    out.reserve(encoded.size() / kGroupChars * kGroupBytes);
    for (size_t at = 0; at < encoded.size(); at += kGroupChars) {
        const bool last = at + kGroupChars == encoded.size();
        const size_t padding = last ? (encoded[at + 3] == kPad) + (encoded[at + 2] == kPad) : 0;
        if (padding == 1 && encoded[at + 2] == kPad) return out.clear(), false;
        uint32_t group = 0;
        for (size_t i = 0; i < kGroupChars - padding; ++i) {
            const uint8_t value = kDecodeTable[static_cast<uint8_t>(encoded[at + i])];
            if (value == kNotInAlphabet) return out.clear(), false;
            group |= static_cast<uint32_t>(value) << (18 - 6 * i);
        }
        out.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2) out.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1) out.push_back(static_cast<uint8_t>(group));
    }
    return true;
}

}  // namespace zarn::webrt::text
