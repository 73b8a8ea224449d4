#include <windows.h>

#include "engine/platform/system.h"

uint8_t Sys_ScanCodeOfVirtualKey(uint32_t virtualKey) {
    return static_cast<uint8_t>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC) & 0xFF);
}
