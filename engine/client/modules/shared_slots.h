#pragma once

#include "engine/client/cinematic/cinematic.h"
#include "engine/client/input/keys.h"
#include "engine/client/modules/drawing_imports.h"
#include "engine/client/modules/shared_imports.h"
#include "engine/client/screen/screen.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/clock.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/keys/keys.h"
#include "engine/common/memory/hunk.h"
#include "engine/platform/system.h"
#include "engine/sound/sound.h"
#include "engine/webui/advert_bridge.h"

// The client game's and the user interface's import tables lay their slots out apart, but a slot that has the same
// name in both does the same in both. Each table binds here what they share, and its own slots itself. The cvar reads
// are their own: the game reads a cvar as it is in use, the menus as it will be after a restart.

/// Binds the slots that both tables have; `kOwner` is the module whose files the file slots may use.
template <FileOwner kOwner, typename Table>
constexpr void CL_BindSharedModuleSlots(Table& table) {
    using Files = ModuleFiles<kOwner>;

    table.PrintText = ModuleImport_PrintText;
    table.RaiseError = ModuleImport_RaiseError;
    table.ElapsedMilliseconds = Sys_ElapsedMilliseconds;
    table.LocalRealTime = Com_WallClock;

    table.RegisterCvar = ModuleImport_RegisterCvar;
    table.RefreshCvar = ModuleImport_RefreshCvar;
    table.SetCvar = Cvar_StoreRestricted;
    table.SetCvarValue = Cvar_StoreFloatRestricted;
    table.ResetCvar = Cvar_RestoreDefault;

    table.ArgumentCount = Cmd_CountArgs;
    table.ArgumentInto = ModuleImport_ArgumentInto;
    table.AllArgumentsInto = ModuleImport_AllArgumentsInto;

    table.OpenFile = Files::Open;
    table.ReadFromFile = Files::Read;
    table.WriteToFile = Files::Write;
    table.CloseFile = Files::Close;
    table.SeekFile = Files::Seek;
    table.ListFiles = ModuleImport_ListFiles;

    table.RefreshScreen = SCR_UpdateScreen;
    table.AddPolygon = ModuleImport_AddPolygon;
    table.AddLight = ModuleImport_AddLight;
    table.SetDrawColour = ModuleImport_SetDrawColour;
    table.ModelBounds = ModuleImport_ModelBounds;
    table.InterpolateTag = ModuleImport_InterpolateTag;
    table.RemapShader = ModuleImport_RemapShader;
    table.CopyGLConfig = CL_BuildModuleGLConfig;
    table.RegisterFont = ModuleImport_RegisterFont;
    table.MeasureRetailText = ModuleImport_MeasureRetailText;
    table.HunkMemoryLeft = Hunk_FreeSpace;

    table.StartLocalSound = Snd_StartLocalSound;
    table.StartMusic = Snd_StartBackgroundTrack;
    table.StopMusic = Snd_EndBackgroundTrack;

    table.IsKeyDown = ModuleImport_IsKeyDown;
    table.GetKeyCatcher = CL_GetKeyCatcher;
    table.KeyNameInto = ModuleImport_KeyNameInto;
    table.KeyBindingInto = ModuleImport_KeyBindingInto;
    table.SetKeyBinding = Key_AssignBinding;
    table.GetOverstrike = ModuleImport_GetOverstrike;
    table.SetOverstrike = ModuleImport_SetOverstrike;

    table.StopCinematic = CIN_StopCinematic;
    table.RunCinematic = CIN_AdvanceCinematic;
    table.SetCinematicRect = ModuleImport_SetCinematicRect;

    table.AdvertRegisterShader = CL_AdvertBridge_ResolveCell;
    table.AdvertRegisterShaderAlias = CL_AdvertBridge_ResolveCell;

    table.ScriptAddDefine = ModuleImport_ScriptAddDefine;
    table.ScriptLoadSource = ModuleImport_ScriptLoadSource;
    table.ScriptFreeSource = ModuleImport_ScriptFreeSource;
    table.ScriptReadToken = ModuleImport_ScriptReadToken;
    table.ScriptSourceLine = ModuleImport_ScriptSourceLine;
}
