/*
 * Fills the runtime's function table from a loaded library, whole or not at all, and receives the
 * strings that the runtime returns. The string callback copies each text into a buffer of the
 * calling thread and notes in two flags how that went; a caller clears the flags before a call and
 * reads them after it, on the same thread. Two further helpers read the logging switch and build
 * key data words.
 */
#include "engine/webui/awesomium/runtime_binding.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/platform/system.h"

namespace {

constexpr int kStringBuffers = 8;
/// The variable's value is read as a Windows program reads it, into room for seven characters.
constexpr size_t kVerboseValueUnits = 8;

struct StringHandBack {
    char16_t buffers[kStringBuffers][kAwesomiumStringUnits];
    int next = 0;
    bool given = false;
    bool cut = false;
};
thread_local StringHandBack handBack;

/// The name under which this system's library exports a function.
std::string SpelledName(const char* name) {
    std::string spelled(name);
    std::replace(spelled.begin(), spelled.end(), '@', kWebRuntimeArgumentBytesMark);
    return spelled;
}

bool IsExtendedKey(uint32_t virtualKey) {
    static constexpr uint32_t kExtended[] = {33, 34, 35, 36, 37, 38,  39,  40,  44,
                                             45, 46, 91, 92, 93, 111, 144, 163, 165};
    return std::find(std::begin(kExtended), std::end(kExtended), virtualKey) != std::end(kExtended);
}

}  // namespace

bool WebRuntime_BindExports(void* library, WebRuntimeApi& api, const char*& missing) {
    // The addresses gather here first, so a missing export leaves `api` as it was.
    void* found[kWebRuntimeExportCount] = {};
    for (const WebRuntimeExport& entry : kWebRuntimeExports) {
        found[entry.slot] = Sys_GetLibrarySymbol(library, SpelledName(entry.name).c_str());
        if (!found[entry.slot]) {
            missing = entry.name;
            return false;
        }
    }
    // The copy takes the table to be nothing but pointers in slot order; a differing total size
    // stops the build.
    static_assert(sizeof(found) == sizeof(api));
    std::memcpy(&api, found, sizeof(api));
    return true;
}

const char16_t* ZARN_WEB_RUNTIME_CALL AwesomiumStringCallback(const char16_t* units, int32_t length) {
    // A returned pointer keeps its text until the eighth string after it on the same thread.
    char16_t* buffer = handBack.buffers[handBack.next];
    handBack.next = (handBack.next + 1) % kStringBuffers;
    handBack.given = units != nullptr;
    const int32_t available = units ? std::max(length, 0) : 0;
    const int32_t copied = std::min(available, kAwesomiumStringUnits - 1);
    // A length of 5000 copies 4095 units and sets the flag; 4095 units still fit whole beside the
    // terminator.
    handBack.cut = available > copied;
    std::copy_n(units ? units : u"", copied, buffer);
    buffer[copied] = u'\0';
    return buffer;
}

void AwesomiumString_ClearFlags() { handBack.given = handBack.cut = false; }
bool AwesomiumString_Given() { return handBack.given; }
bool AwesomiumString_Cut() { return handBack.cut; }

bool WebRuntime_VerboseLogging() {
    const char* value = std::getenv("ZARN_WEBUI_VERBOSE_LOG");
    if (!value) return false;
    const size_t length = std::strlen(value);
    // Empty, "0" and "01" mean no, "1" and "yes" mean yes, and eight characters or more mean no.
    return length >= 1 && length < kVerboseValueUnits && value[0] != '0';
}

uint32_t WebRuntime_KeyData(AweKeyMessage message, uint32_t virtualKey) {
    if (message == kAweKeyCharacter) return kAweKeyDataRepeatOnce;
    uint32_t data = kAweKeyDataRepeatOnce | uint32_t{Sys_ScanCodeOfVirtualKey(virtualKey)} << kAweKeyDataScanCodeShift;
    if (IsExtendedKey(virtualKey)) data |= kAweKeyDataExtended;
    if (message == kAweKeyUp) data |= kAweKeyDataReleased;
    return data;
}
