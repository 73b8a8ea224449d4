// What the browser sends the web runtime: the framing of its pipe, its JSON, the script values and the addresses
// in it.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/web_runtime/devtools/connection.h"
#include "tools/web_runtime/json/json.h"
#include "tools/web_runtime/runtime/js_value.h"
#include "tools/web_runtime/text/asset_address.h"

namespace {

using zarn::webrt::json::Value;

/// Every string of a value survives quoting: what is written reads back as the same text.
void CheckStrings(const Value& value) {
    if (value.kind() == Value::Kind::String) {
        std::string quoted;
        zarn::webrt::json::AppendQuoted(quoted, value.AsText());
        const std::optional<Value> again = zarn::webrt::json::Parse(quoted);
        if (!again || again->AsText() != value.AsText()) std::abort();
    }
    for (const Value& element : value.Elements()) CheckStrings(element);
    for (const auto& member : value.Members()) CheckStrings(member.second);
}

void ReadMessage(std::string_view text) {
    const std::optional<Value> message = zarn::webrt::json::Parse(text);
    if (!message) return;
    CheckStrings(*message);
    const Value& result = (*message)["result"];
    zarn::webrt::runtime::JsToInteger(result);
    zarn::webrt::runtime::JsToString(result);
    const zarn::webrt::text::AssetAddressMap addresses;
    addresses.FromBrowserRequest((*message)["params"]["request"]["url"].AsText());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ReadMessage(bytes);
    // The same bytes as they would arrive on the pipe, in two reads.
    zarn::webrt::devtools::Connection::Framer framer;
    const size_t cut = size / 2;
    for (const std::string_view part : {bytes.substr(0, cut), bytes.substr(cut)}) {
        framer.Take(part, ReadMessage);
    }
    const zarn::webrt::text::AssetAddressMap addresses;
    addresses.ToAsset(addresses.ToBrowser(bytes));
    return 0;
}
