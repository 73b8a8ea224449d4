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

/// The scan codes of the PC keyboard, by Windows virtual key; 0 for keys without one.
uint8_t ScanCodeOf(uint32_t virtualKey) {
    struct Range {
        uint32_t firstKey, lastKey;
        const uint8_t* codes;
    };
    static constexpr uint8_t kDigits[] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    static constexpr uint8_t kLetters[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    static constexpr uint8_t kKeypad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47,
                                          0x48, 0x49, 0x37, 0x4E, 0x00, 0x4A, 0x53, 0x35};
    static constexpr uint8_t kFunctionKeys[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,
                                                0x43, 0x44, 0x57, 0x58, 0x64, 0x65, 0x66};
    static constexpr uint8_t kNavigation[] = {0x49, 0x51, 0x4F, 0x47, 0x4B, 0x48, 0x4D, 0x50};
    static constexpr uint8_t kPunctuation[] = {0x27, 0x0D, 0x33, 0x0C, 0x34, 0x35, 0x29};
    static constexpr uint8_t kBrackets[] = {0x1A, 0x2B, 0x1B, 0x28};
    static constexpr Range kRanges[] = {
        {'0', '9', kDigits},   {'A', 'Z', kLetters},     {96, 111, kKeypad},    {112, 126, kFunctionKeys},
        {33, 40, kNavigation}, {186, 192, kPunctuation}, {219, 222, kBrackets},
    };
    for (const Range& range : kRanges)
        if (virtualKey >= range.firstKey && virtualKey <= range.lastKey)
            return range.codes[virtualKey - range.firstKey];

    struct Single {
        uint32_t key;
        uint8_t code;
    };
    static constexpr Single kSingles[] = {
        {8, 0x0E},   {9, 0x0F},   {13, 0x1C},  {16, 0x2A},  {17, 0x1D},  {18, 0x38},  {19, 0x45},  {20, 0x3A},
        {27, 0x01},  {32, 0x39},  {44, 0x37},  {45, 0x52},  {46, 0x53},  {91, 0x5B},  {92, 0x5C},  {93, 0x5D},
        {144, 0x45}, {145, 0x46}, {160, 0x2A}, {161, 0x36}, {162, 0x1D}, {163, 0x1D}, {164, 0x38}, {165, 0x38},
    };
    for (const Single& single : kSingles)
        if (single.key == virtualKey) return single.code;
    return 0;
}

bool IsExtendedKey(uint32_t virtualKey) {
    static constexpr uint32_t kExtended[] = {33, 34, 35, 36, 37, 38,  39,  40,  44,
                                             45, 46, 91, 92, 93, 111, 144, 163, 165};
    return std::find(std::begin(kExtended), std::end(kExtended), virtualKey) != std::end(kExtended);
}

}  // namespace

bool WebRuntime_BindExports(void* library, WebRuntimeApi& api, const char*& missing) {
    void* found[kWebRuntimeExportCount] = {};
    for (const WebRuntimeExport& entry : kWebRuntimeExports) {
        found[entry.slot] = Sys_GetLibrarySymbol(library, SpelledName(entry.name).c_str());
        if (!found[entry.slot]) {
            missing = entry.name;
            return false;
        }
    }
    static_assert(sizeof(found) == sizeof(api));
    std::memcpy(&api, found, sizeof(api));
    return true;
}

const char16_t* ZARN_WEB_RUNTIME_CALL AwesomiumStringCallback(const char16_t* units, int32_t length) {
    char16_t* buffer = handBack.buffers[handBack.next];
    handBack.next = (handBack.next + 1) % kStringBuffers;
    handBack.given = units != nullptr;
    const int32_t available = units ? std::max(length, 0) : 0;
    const int32_t copied = std::min(available, kAwesomiumStringUnits - 1);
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
    return length >= 1 && length < kVerboseValueUnits && value[0] != '0';
}

uint32_t WebRuntime_KeyData(AweKeyMessage message, uint32_t virtualKey) {
    if (message == kAweKeyCharacter) return kAweKeyDataRepeatOnce;
    uint32_t data = kAweKeyDataRepeatOnce | uint32_t{ScanCodeOf(virtualKey)} << kAweKeyDataScanCodeShift;
    if (IsExtendedKey(virtualKey)) data |= kAweKeyDataExtended;
    if (message == kAweKeyUp) data |= kAweKeyDataReleased;
    return data;
}
