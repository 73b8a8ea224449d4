/*
 * Loads a map file into the collision model by name, except when a client load names the map
 * already there, and hands back the checksum in both cases.
 */
#include "base/text/text.h"
#include "engine/common/collision/collision.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"

void CM_LoadMap(const char* name, bool clientLoad, int* checksum) {
    if (B_TextOrEmpty(name).empty()) Com_RaiseError(kErrorDrop, "CM_LoadMap: NULL name");
    if (!clientLoad || !B_SameTextNoCase(name, CM_MapName())) {
        const FileContents file(name);
        if (!file) Com_RaiseError(kErrorDrop, "CM_LoadMap: couldn't load %s", name);
        CM_LoadMapFromMemory(name, file.Bytes());
    }
    if (checksum) *checksum = CM_MapChecksum();
}
