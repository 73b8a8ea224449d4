/*
 * Turns a Windows virtual key number into a PC scan code by looking it up in constant tables,
 * without asking the system. Dense runs of keys are tried first and scattered single keys after
 * them. A key found in neither gives 0.
 */
#include "engine/platform/system.h"

// These systems have no mapping of Windows' virtual keys: the scan codes are those of the PC keyboard's US layout.
uint8_t Sys_ScanCodeOfVirtualKey(uint32_t virtualKey) {
    struct Range {
        uint32_t firstKey, lastKey;
        const uint8_t* codes;
    };
    static constexpr uint8_t kDigits[] = {0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};
    static constexpr uint8_t kLetters[] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    // The zero belongs to key 108 (108 - 96 = 12), which therefore gets the same answer as an
    // unknown key.
    static constexpr uint8_t kKeypad[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47,
                                          0x48, 0x49, 0x37, 0x4E, 0x00, 0x4A, 0x53, 0x35};
    static constexpr uint8_t kFunctionKeys[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42,
                                                0x43, 0x44, 0x57, 0x58, 0x64, 0x65, 0x66};
    // These keys share codes with the keypad: 33 gives 0x49, and so does 105.
    static constexpr uint8_t kNavigation[] = {0x49, 0x51, 0x4F, 0x47, 0x4B, 0x48, 0x4D, 0x50};
    static constexpr uint8_t kPunctuation[] = {0x27, 0x0D, 0x33, 0x0C, 0x34, 0x35, 0x29};
    static constexpr uint8_t kBrackets[] = {0x1A, 0x2B, 0x1B, 0x28};
    // Both ends are inclusive and nothing checks a table's length, so each table needs lastKey -
    // firstKey + 1 entries. For 'C', which is 67, the index is 67 - 65 = 2 and the code is 0x2E.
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
