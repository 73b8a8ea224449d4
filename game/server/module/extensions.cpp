/*
 * Finds optional engine functions at run time and forwards calls to them. After G_ForgetExtensions
 * has cleared the one shared record, G_ExtensionProbe fills it once: a cvar has to confirm the
 * lookup function first, and that function then names the table slots of the two stats services.
 * The senders do nothing while their pointer is null.
 */
#include "game/server/module/extensions.h"

#include <cstring>

#include "abi/common/module.h"
#include "base/text/numbers.h"
#include "game/server/module/engine_calls.h"

namespace {

struct Extensions {
    bool probed;
    decltype(GameImportTable::GetValue) getValue;
    GameStatsReport statsReport;
    GameStatsEvent statsEvent;
};

Extensions extensions;

/// The function in whichever slot the engine names; null when it names none.
template <typename Function>
Function G_LookupExtension(const char* name) {
    char answer[kMaxCvarText];
    if (!G_ExtensionValue(answer, name)) return nullptr;
    const int number = B_TextToInt(answer);
    // Only a number above kGetValueCall and up to kGameCallLastExtension is turned into a table
    // offset; other answers count as no extension.
    if (number <= kGetValueCall || number > kGameCallLastExtension) return nullptr;

    Function function;
    const auto* table = reinterpret_cast<const std::byte*>(gameImports);
    std::memcpy(&function, table + GameExtensionSlot(number) * sizeof function, sizeof function);
    return function;
}

}  // namespace

void G_ForgetExtensions() { extensions = {}; }

void G_ExtensionProbe() {
    if (extensions.probed) return;
    // Set before the cvar test, so an engine without the services is not asked again until
    // G_ForgetExtensions.
    extensions.probed = true;
    if (B_TextToInt(G_SysCvarText(kGetValueCvar)) != kGetValueCall) return;
    // Has to come before the lookups, which go through G_ExtensionValue and fail while this
    // pointer is null.
    extensions.getValue = gameImports->GetValue;
    extensions.statsReport = G_LookupExtension<GameStatsReport>(kStatsReportExtension);
    extensions.statsEvent = G_LookupExtension<GameStatsEvent>(kStatsEventExtension);
}

bool G_ExtensionValue(std::span<char> out, const char* name) {
    return extensions.getValue && !out.empty() && name &&
           extensions.getValue(out.data(), static_cast<int>(out.size()), name);
}

bool G_StatsExtensionsReady() { return extensions.statsReport && extensions.statsEvent; }

void G_StatsEventSend(uint64_t account, const char* eventName, const char* json) {
    if (!extensions.statsEvent || !eventName || !json) return;
    // The account goes out as two halves, the low one first: 0x0000000100000002 is passed as 2,
    // then 1.
    extensions.statsEvent(static_cast<uint32_t>(account), static_cast<uint32_t>(account >> 32), eventName, json);
}

void G_StatsReportSend(const char* json) {
    if (extensions.statsReport && json) extensions.statsReport(json);
}
