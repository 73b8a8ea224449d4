// Feeds one text to the user interface as each kind of file, as a server's replies and as its configstrings.

#include "abi/game/configstrings.h"
#include "game/ui/browser/status_record.h"
#include "tests/support/ui/ui_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(data, data + size);
    UiRig rig;
    // Each path gets the same text, so every parser sees every input and the fuzzer need not learn
    // which file it is writing.
    for (const char* path : {"ui/teaminfo.txt", "scripts/arenas.txt", "scripts/bots.txt", "games/one_3.game",
                             "models/players/a/animation.cfg", "models/players/a/head_default.skin"}) {
        rig.disk.files[path] = text;
    }
    for (const int index : {kConfigServerInfo, kConfigPlayers, kConfigCustomSettings, kConfigStartingWeapons}) {
        rig.configStrings[index] = text;
    }
    // The input follows a ping that is already there, so its own keys continue the info string:
    // \mapname\a becomes \ping\1\mapname\a.
    rig.servers = {{"\\ping\\1" + text, text}};
    rig.SetCvar("model", "a");

    // These scripts run when the menu opens, before any frame is drawn.
    std::string items = "onOpen { uiScript playerModelChanged ; uiScript RefreshServers ; uiScript ServerStatus } ";
    // The numbers are strings because they are spliced into menu source. Each gets a visible item
    // with a real area, so that drawing the menu reaches its code.
    for (const char* ownerDraw : {"514", "516", "531", "535", "543", "557", "558"}) {
        items += std::string("itemDef { visible 1 rect 0 0 99 99 ownerdraw ") + ownerDraw + " } ";
    }
    for (const char* feeder : {"2", "4", "7", "13"}) {
        items += std::string("itemDef { visible 1 rect 0 0 99 99 type 6 elementheight 9 feeder ") + feeder + " } ";
    }
    rig.StartWithItems(items);
    rig.Run("uiScript FindPlayer ; uiScript StartServer");
    // A frame is needed for the owner draws and feeders above to show what the scripts have
    // loaded.
    rig.Frame(100);
    // Parses into a temporary record, apart from the rig and its menu.
    ServerStatusRecord().Parse("address", text);
    return 0;
}
