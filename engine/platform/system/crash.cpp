/*
 * Words the crash message and restores the display in a client that was started as a dedicated
 * server.
 */
#include "engine/platform/system/crash.h"

#include <string_view>

#include "base/text/format.h"
#include "engine/common/common_cvars.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/hooks.h"

void Sys_PrepareDisplayForCrash() {
    if (!Com_IsHeadlessServer() && comCvars.dedicated && !Com_IsDedicated()) Com_Client().RestoreDisplay();
}

const char* Sys_DescribeCrash(const char* codeName, const void* address, const char* modulePath,
                              const void* moduleBase) {
    // Static, so the returned pointer outlives the call; the next call overwrites the text.
    static char description[128];
    const size_t separator = std::string_view(modulePath).find_last_of("/\\");
    if (separator == std::string_view::npos) {
        B_Format(description, "Exception Code: %s\nException Address: %p", codeName, address);
    } else {
        // The offset stays the same wherever the module is loaded: address 0x401234 in a module
        // based at 0x400000 prints as "name@1234".
        const uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(moduleBase);
        B_Format(description, "Exception Code: %s\nException Address: %s@%x", codeName, modulePath + separator + 1,
                 static_cast<unsigned>(offset));
    }
    return description;
}
