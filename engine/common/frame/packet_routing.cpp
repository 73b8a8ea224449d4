#include "engine/common/frame/packet_routing.h"

#include <string_view>

#include "abi/net/protocol.h"
#include "base/text/text.h"

namespace {

enum class WordMatch {
    kWhole,   ///< The whole first word, in any case.
    kPrefix,  ///< The start of the first word: a master's list follows its name without a blank.
};

struct BrowserAnswer {
    std::string_view word;
    WordMatch match;
};

/// The answers to the client's "getinfo", "getstatus" and master requests, matched as the client's own
/// connectionless handler matches them. The server has a handler for none of them.
constexpr BrowserAnswer kBrowserAnswers[] = {
    {"infoResponse", WordMatch::kWhole},
    {"statusResponse", WordMatch::kWhole},
    {"getserversResponse", WordMatch::kPrefix},
    {"getserversExtResponse", WordMatch::kPrefix},
};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

/// The first word after the marker, as the command tokenizer would take it.
std::string_view FirstWord(ByteSpan packet) {
    std::string_view text = AsText(packet).substr(kConnectionlessMarkerBytes);
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    size_t length = 0;
    while (length < text.size() && !IsBlank(text[length])) ++length;
    return text.substr(0, length);
}

bool Matches(std::string_view word, const BrowserAnswer& answer) {
    return answer.match == WordMatch::kWhole ? B_SameTextNoCase(word, answer.word) : word.starts_with(answer.word);
}

bool IsBrowserAnswer(ByteSpan packet) {
    if (packet.size() < kConnectionlessMarkerBytes || ByteReader(packet).U32() != kConnectionlessMarker) return false;
    const std::string_view word = FirstWord(packet);
    for (const BrowserAnswer& answer : kBrowserAnswers) {
        if (Matches(word, answer)) return true;
    }
    return false;
}

}  // namespace

NetSide Com_PacketReceiver(ByteSpan packet, PacketReceivers receivers) {
    if (!receivers.serverRunning) return kClientSide;
    return receivers.clientExists && IsBrowserAnswer(packet) ? kClientSide : kServerSide;
}
