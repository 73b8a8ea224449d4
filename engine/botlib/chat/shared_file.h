#pragma once

#include "engine/botlib/script/source.h"
#include "engine/botlib/support/host.h"

/// Fills a list from one of the files that all bots share. After an error the list is empty.
template <typename List>
void Chat_LoadSharedFile(const char* fileName, Immortal<List>& list, bool (*read)(SourceRecord&, List&)) {
    list.Reset();
    const SourcePtr source = Source_LoadBotFile(fileName);
    if (source && read(*source, *list) && !Source_MetError(*source)) {
        BotLib_Message("loaded %s\n", fileName);
    } else {
        list.Reset();
    }
}
