#pragma once

#include "abi/renderer/renderer_api.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cmd/buffer.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/collision/collision.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/files/files.h"
#include "engine/common/files/listing.h"
#include "engine/common/hooks.h"
#include "engine/common/memory/hunk.h"
#include "engine/common/memory/zone.h"
#include "engine/common/module/runtime_imports.h"

// The renderer's services that the common core gives: errors, clocks, memory, cvars, commands, collision and files.
// The client binds them, and so does every other program that loads a renderer; each adds what its window and
// screen give.

inline void* Com_RendererMalloc(size_t size) { return Z_TagMalloc(size, kZoneRenderer); }
inline void Com_FreeRendererAllocations() { Z_FreeTags(kZoneRenderer); }
/// The collision debug view: the surface that the last trace hit, then the server's bot debug polygons.
inline void Com_DrawCollisionDebug(DebugPolygonDrawer draw) {
    CM_DrawCollisionDebug(draw);
    Com_Server().DrawDebugPolygons(draw);
}
inline void Com_RendererCvarStringInto(const char* name, char* buffer, int size) {
    Cvar_TextOfToBuffer(name, ModuleBuffer(buffer, size));
}

constexpr void Com_BindRendererCoreImports(RefImport& imports) {
    imports.RaiseError = Com_RaiseError;
    imports.MicrosecondClock = Com_MicrosecondClock;
    imports.RealTimeClock = Com_WallClock;

    imports.Hunk_Alloc = Hunk_Alloc;
    imports.Hunk_AllocateTempMemory = Hunk_AllocateTempMemory;
    imports.Hunk_FreeTempMemory = Hunk_FreeTempMemory;
    imports.Malloc = Com_RendererMalloc;
    imports.Z_Free = Z_Free;
    imports.FreeRendererAllocations = Com_FreeRendererAllocations;

    imports.Cvar_Get = Cvar_Get;
    imports.SetCvarForced = Cvar_Store;
    imports.SetCvarNumberForced = Cvar_StoreFloat;
    imports.SetCvarValidation = Cvar_SetRange;
    imports.SetCvarHelpText = Cvar_Describe;
    imports.SetCvarGroup = Cvar_AssignGroup;
    imports.CvarGroupChanged = Cvar_GroupModified;
    imports.ResetCvarGroupChanged = Cvar_ClearGroupModified;
    imports.CopyCvarString = Com_RendererCvarStringInto;
    imports.GetCvarString = Cvar_TextOf;
    imports.GetCvarInteger = Cvar_IntOf;

    imports.Cmd_AddCommand = Cmd_AddCommand;
    imports.RemoveCommand = Cmd_DeleteCommand;
    imports.ArgCount = Cmd_CountArgs;
    imports.ArgText = Cmd_ArgText;
    imports.Cbuf_ExecuteText = Cbuf_ExecuteText;

    imports.ClusterVisibility = CM_ClusterVisRow;
    imports.TraceBox = CM_SweepBox;
    imports.DrawCollisionDebug = Com_DrawCollisionDebug;

    imports.FS_ReadFile = FS_ReadFile;
    imports.FS_FreeFile = FS_FreeFile;
    imports.ListDirectory = FS_CollectFiles;
    imports.ReleaseFileList = FS_FreeNameList;
    imports.FS_WriteFile = FS_WriteFile;
    imports.HomeFileExists = FS_ExistsInHome;
}
