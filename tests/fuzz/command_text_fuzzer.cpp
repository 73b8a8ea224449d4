// Console text as it comes from scripts, servers and the keyboard, and Steam's text files.

#include <string>

#include "base/text/text.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/console/completion.h"
#include "engine/common/console/history.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/pure.h"
#include "engine/common/keys/keys.h"
#include "engine/common/print.h"
#include "engine/platform/system/vdf.h"

namespace {

/// One by one, and not through the buffer: a script may well run itself for a long time.
void Execute(std::string_view text) {
    while (!text.empty()) {
        const size_t length = Cbuf_FirstCommandLength(text);
        Cmd_ExecuteLine(std::string(text.substr(0, length)).c_str());
        text.remove_prefix(length < text.size() ? length + 1 : length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Com_RedirectSystemOutput([](const char*) {});
    Cvar_Init();
    Cmd_Init();
    Key_Init();
    Cvar_Register({nullptr, "n", "1", kCvarLatched, nullptr, IntegerRange("0", "9")});

    Execute(text);
    Key_RunBinding('x', true, 0);
    EditLine line{};
    B_strncpyz(line.text, text);
    EditLine_Complete(line);
    Com_WithoutSecretLines(text);

    char missing[256];
    FS_SetReferencedList("1 2 3", text.c_str());
    FS_ListMissingPaks(missing, true);
    FS_CheckPureReport(text);
    for (std::string_view rest = text; Sys_NextVdfToken(rest).kind != VdfKind::kEnd;) continue;

    Key_Shutdown();
    Cmd_Shutdown();
    Cvar_Shutdown();
    return 0;
}
