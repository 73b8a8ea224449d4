/*
 * Serves the client game's calls that arrive as a number with an array of words, as interpreted
 * modules make them. A constant table maps each number to a routine, and most entries go straight
 * to the matching slot of the native import table, so both kinds of module share one
 * implementation. Entries that use VM_Serve name their routine directly, mostly because the
 * numbered form takes other arguments or behaves differently from the slot. A few newer calls have
 * numbers a module learns by name through GetValue.
 */
#include "abi/common/limits.h"
#include "abi/common/module.h"
#include "base/text/format.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/effects/player_highlight.h"
#include "engine/client/modules/cgame_imports.h"
#include "engine/client/modules/cgame_scene.h"
#include "engine/client/modules/drawing_imports.h"
#include "engine/client/modules/hand_over.h"
#include "engine/client/modules/shared_imports.h"
#include "engine/client/state/connection.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/module/runtime_imports.h"
#include "engine/common/module/system_call.h"
#include "engine/sound/sound.h"

namespace {

/// The calls whose numbers a module has to ask for.
enum ExtensionCall {
    // The rest count up from here: 117 forces fixed lights, 118 adds a linear light, 119 asks
    // about demo recording and 120 describes a cvar. Inserting an entry in the middle would shift
    // the numbers after it.
    kCallAddEntityWithIntegerTime = 116,
    kCallForceFixedLights,
    kCallAddLinearLight,
    kCallIsRecordingDemo,
    kCallDescribeCvar,
};

bool GetValue(char* buffer, int size, const char* name) {
    // The third field says whether the extension can be offered now. The linear light depends on
    // the loaded renderer having that entry point, so the list is built afresh on each call
    // instead of being a constant. A name added here also needs its number in kCalls, or the
    // module would be told of a call that has no entry.
    const ModuleExtension extensions[] = {
        {"trap_R_AddRefEntityToScene2", kCallAddEntityWithIntegerTime},
        {"trap_R_ForceFixedDLights", kCallForceFixedLights},
        {"trap_R_AddLinearLightToScene_B3E", kCallAddLinearLight, clRenderer.RE_AddLinearLight != nullptr},
        {"trap_IsRecordingDemo", kCallIsRecordingDemo},
        {"trap_Cvar_SetDescription_B3E", kCallDescribeCvar},
    };
    return CL_LookUpExtension(extensions, name, buffer, size);
}

void CopyGlConfig(GlConfig& config) { config = clVideo.config; }
// The length passed on is kMaxStringChars, not the real size of the module's memory, so the module
// has to supply a buffer at least that long. The same holds for FormatFloat.
int FormatInteger(char* buffer, int value) { return B_Format({buffer, kMaxStringChars}, "%i", value); }
int FormatFloat(char* buffer, float value) { return B_Format({buffer, kMaxStringChars}, "%f", value); }
// The true marks the entity's time as an integer; the native AddEntity slot passes false for the
// same routine.
void AddEntityWithIntegerTime(const refEntity& entity) { CL_AddCGameRefEntity(entity, true); }
// Cvar_Get makes sure that the cvar exists, with "2" as its default, before its range is narrowed
// to whole numbers from 1 to 2.
void ForceFixedLights() { Cvar_SetRange(Cvar_Get("r_dlightMode", "2", 0), "1", "2", kValidateInteger); }
bool IsRecordingDemo() { return clConnection.demo.recording; }

using Table = CGameImportTable;

/// A call that does just what a native module's slot does.
template <auto kSlot>
intptr_t Slot(const intptr_t* words) {
    // The slot is a template argument, so each instantiation is a separate function with the one
    // signature that the table needs. VM_CallWithWords works out from the slot's own type how to
    // turn the words into arguments. The slot is read from the import table at the time of the
    // call.
    return VM_CallWithWords(CL_CGameImports().*kSlot, words);
}

// The numbers are a contract with modules built elsewhere, so an entry can't be renumbered, and 96
// to 108 have none. Some calls differ from their native slots on purpose. Calls 44 and 46 pass
// scene and picture coordinates on unscaled, while the native slots first convert them to the
// window. Call 52 fetches the classic snapshot instead of the retail native one, and 30 drops
// looping sounds without emptying the mix buffer.
constexpr SystemCall kCalls[] = {
    {0, Slot<&Table::PrintText>},
    {1, Slot<&Table::RaiseError>},
    {2, Slot<&Table::ElapsedMilliseconds>},
    {3, VM_Serve<ModuleImport_RegisterClassicCvar>},
    {4, VM_Serve<ModuleImport_RefreshClassicCvar>},
    {5, VM_Serve<Cvar_StoreRestrictedStrict>},
    {6, Slot<&Table::CvarStringInto>},
    {7, Slot<&Table::ArgumentCount>},
    {8, Slot<&Table::ArgumentInto>},
    {9, Slot<&Table::AllArgumentsInto>},
    {10, Slot<&Table::OpenFile>},
    {11, Slot<&Table::ReadFromFile>},
    {12, Slot<&Table::WriteToFile>},
    {13, Slot<&Table::CloseFile>},
    {14, Slot<&Table::QueueConsoleText>},
    {15, Slot<&Table::AddCommand>},
    {16, Slot<&Table::QueueReliableCommand>},
    {17, Slot<&Table::RefreshScreen>},
    {18, Slot<&Table::LoadCollisionMap>},
    {19, Slot<&Table::InlineModelCount>},
    {20, Slot<&Table::InlineModelHandle>},
    {21, VM_Serve<ReturnZeroRoutine>},
    {22, Slot<&Table::BoxModelHandle>},
    {23, Slot<&Table::ContentsAtPoint>},
    {24, Slot<&Table::ContentsAtTransformedPoint>},
    {25, Slot<&Table::SweepBox>},
    {26, Slot<&Table::SweepTransformedBox>},
    {27, Slot<&Table::MarkDecalFragments>},
    {28, Slot<&Table::StartSound>},
    {29, Slot<&Table::StartLocalSound>},
    {30, VM_Serve<Snd_DropLoopingSounds>},
    {31, Slot<&Table::AddLoopSound>},
    {32, Slot<&Table::UpdateSoundOrigin>},
    {33, Slot<&Table::SetListener>},
    {34, Slot<&Table::RegisterSound>},
    {35, Slot<&Table::StartMusic>},
    {36, Slot<&Table::LoadWorld>},
    {37, Slot<&Table::RegisterModel>},
    {38, Slot<&Table::RegisterSkin>},
    {39, Slot<&Table::RegisterShader>},
    {40, Slot<&Table::ClearScene>},
    {41, Slot<&Table::AddEntity>},
    {42, Slot<&Table::AddPolygon>},
    {43, Slot<&Table::AddLight>},
    {44, VM_Serve<CL_RenderCGameScene>},
    {45, Slot<&Table::SetDrawColour>},
    {46, VM_Serve<CL_DrawCGamePicture>},
    {47, Slot<&Table::ModelBounds>},
    {48, Slot<&Table::InterpolateTag>},
    {49, VM_Serve<CopyGlConfig>},
    {50, Slot<&Table::CopyGameState>},
    {51, Slot<&Table::LatestSnapshotNumber>},
    {52, VM_Serve<CL_GetClassicSnapshot>},
    {53, Slot<&Table::FetchServerCommand>},
    {54, Slot<&Table::LatestCommandNumber>},
    {55, Slot<&Table::FetchUserCmd>},
    {56, Slot<&Table::SetUserCmdExtras>},
    {57, Slot<&Table::RegisterUnmippedShader>},
    {58, Slot<&Table::HunkMemoryLeft>},
    {59, Slot<&Table::RegisterFont>},
    {60, Slot<&Table::IsKeyDown>},
    {61, Slot<&Table::GetKeyCatcher>},
    {62, Slot<&Table::SetKeyCatcher>},
    {63, Slot<&Table::FindKeyForBinding>},
    {64, Slot<&Table::ScriptAddDefine>},
    {65, Slot<&Table::ScriptLoadSource>},
    {66, Slot<&Table::ScriptFreeSource>},
    {67, Slot<&Table::ScriptReadToken>},
    {68, Slot<&Table::ScriptSourceLine>},
    {69, Slot<&Table::StopMusic>},
    {70, Slot<&Table::LocalRealTime>},
    {71, Slot<&Table::RoundVector>},
    {72, Slot<&Table::RemoveCommand>},
    {73, Slot<&Table::LightAtPoint>},
    {74, VM_Serve<CIN_PlayCinematic>},
    {75, Slot<&Table::StopCinematic>},
    {76, Slot<&Table::RunCinematic>},
    {77, Slot<&Table::DrawCinematic>},
    {78, VM_Serve<CIN_SetExtents>},
    {79, Slot<&Table::RemapShader>},
    {80, Slot<&Table::AddRealLoopSound>},
    {81, Slot<&Table::StopLoopSound>},
    {82, Slot<&Table::CapsuleModelHandle>},
    {83, Slot<&Table::SweepCapsule>},
    {84, Slot<&Table::SweepTransformedCapsule>},
    {85, Slot<&Table::AddAdditiveLight>},
    {86, Slot<&Table::NextEntityToken>},
    {87, Slot<&Table::AddPolygons>},
    {88, Slot<&Table::IsInPVS>},
    {89, Slot<&Table::SeekFile>},
    {90, Slot<&Table::KeyNameInto>},
    {91, Slot<&Table::KeyBindingInto>},
    {92, Slot<&Table::SetKeyBinding>},
    {93, Slot<&Table::GetOverstrike>},
    {94, Slot<&Table::SetOverstrike>},
    {95, Slot<&Table::ExecuteConsoleText>},

    {109, VM_Serve<FormatInteger>},
    {110, VM_Serve<FormatFloat>},
    {111, Slot<&Table::ClampedArcCosine>},
    {112, Slot<&Table::AdvertInitNotice>},
    {113, Slot<&Table::AdvertShutdownNotice>},
    {114, Slot<&Table::AdvertRendererPass>},
    {115, Slot<&Table::AdvertSetFrame>},

    {kCallAddEntityWithIntegerTime, VM_Serve<AddEntityWithIntegerTime>},
    {kCallForceFixedLights, VM_Serve<ForceFixedLights>},
    {kCallAddLinearLight, VM_Serve<ModuleImport_AddLinearLight>},
    {kCallIsRecordingDemo, VM_Serve<IsRecordingDemo>},
    {kCallDescribeCvar, VM_Serve<Cvar_DescribeByName>},
    {kGetValueCall, VM_Serve<GetValue>},
};

}  // namespace

// CL_CreateCGameModule gives VM_Create both this routine and the native import table, so one
// creation call covers either kind of module.
intptr_t CL_CGameSystemCall(intptr_t* words) { return CL_ServeModuleCall(kCalls, words, "cgame"); }
