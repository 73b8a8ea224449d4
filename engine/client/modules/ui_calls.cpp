/*
 * Serves the numbered calls of a legacy user interface. CL_UISystemCall hands the call's words and
 * kCalls to CL_ServeModuleCall. A row either forwards to a slot of the native import table through
 * Slot, or names a function with VM_Serve where the legacy call behaves differently from the slot
 * or has none. The extension calls are found by name: a module asks GetValue, which looks in its
 * own list and gives the number to use from then on.
 */
#include "abi/common/module.h"
#include "engine/client/cinematic/cinematic.h"
#include "engine/client/modules/drawing_imports.h"
#include "engine/client/modules/shared_imports.h"
#include "engine/client/modules/ui_imports.h"
#include "engine/client/video/renderer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/module/runtime_imports.h"
#include "engine/common/module/system_call.h"
#include "engine/common/print.h"

namespace {

/// The calls whose numbers a module has to ask for.
enum ExtensionCall { kCallAddEntityWithIntegerTime = 109, kCallAddLinearLight, kCallDescribeCvar };

// The list is built anew on every call, so the condition on the linear light follows the renderer
// in use at that moment. A number offered here also needs its row in kCalls; the enumerators count
// up from 109, so the three are 109, 110 and 111.
bool GetValue(const char* name, char* buffer, int size) {
    const ModuleExtension extensions[] = {
        {"trap_R_AddRefEntityToScene2", kCallAddEntityWithIntegerTime},
        {"trap_R_AddLinearLightToScene_B3E", kCallAddLinearLight, clRenderer.RE_AddLinearLight != nullptr},
        {"trap_Cvar_SetDescription_B3E", kCallDescribeCvar},
    };
    return CL_LookUpExtension(extensions, name, buffer, size);
}

// Copies the renderer's configuration as it stands, while the native slot CopyGLConfig goes
// through CL_BuildModuleGLConfig.
void CopyGlConfig(GlConfig& config) { config = *clRenderer.RE_GetGLConfig(); }
// The `true` sets this call apart from the AddEntity slot, which passes false to the same renderer
// function.
void AddEntityWithIntegerTime(const refEntity* entity) { clRenderer.RE_AddRefEntityToScene(entity, true); }

// Hands the rectangle straight to CIN_PlayCinematic, whereas the native slot goes through
// ModuleImport_PlayCinematic.
int PlayCinematic(const char* name, int x, int y, int width, int height, int flags) {
    Com_DeveloperPrintf("UI_CIN_PlayCinematic\n");
    return CIN_PlayCinematic(name, x, y, width, height, flags);
}

using Table = UIImportTable;

/// A call that does just what a native module's slot does.
template <auto kSlot>
intptr_t Slot(const intptr_t* words) {
    // The slot is a template argument, so every slot used gets a plain function of its own that
    // fits a row of kCalls. A change to a slot's parameters also changes how the legacy call's
    // words are taken, though the module still sends the same ones.
    return VM_CallWithWords(CL_UIImports().*kSlot, words);
}

// Modules send these numbers, so a row may change its function but must keep its number. Calls 25
// and 27 go past the RenderView and DrawPicture slots because those convert to window pixels
// first, which the functions named here expect already. Call 12 goes past the ExecuteText slot,
// which also takes a text in place of the mode. Calls 30, 53, 54, 81 and 87 do nothing but answer
// 0.
constexpr SystemCall kCalls[] = {
    {0, Slot<&Table::RaiseError>},
    {1, Slot<&Table::PrintText>},
    {2, Slot<&Table::ElapsedMilliseconds>},
    {3, Slot<&Table::SetCvar>},
    {4, Slot<&Table::CvarFloat>},
    {5, Slot<&Table::CvarStringInto>},
    {6, Slot<&Table::SetCvarValue>},
    {7, Slot<&Table::ResetCvar>},
    {8, Slot<&Table::CreateCvar>},
    {9, Slot<&Table::CvarInfoStringInto>},
    {10, Slot<&Table::ArgumentCount>},
    {11, Slot<&Table::ArgumentInto>},
    {12, VM_Serve<ModuleImport_ExecuteText>},
    {13, Slot<&Table::OpenFile>},
    {14, Slot<&Table::ReadFromFile>},
    {15, Slot<&Table::WriteToFile>},
    {16, Slot<&Table::CloseFile>},
    {17, Slot<&Table::ListFiles>},
    {18, Slot<&Table::RegisterModel>},
    {19, Slot<&Table::RegisterSkin>},
    {20, Slot<&Table::RegisterUnmippedShader>},
    {21, Slot<&Table::ClearScene>},
    {22, Slot<&Table::AddEntity>},
    {23, Slot<&Table::AddPolygon>},
    {24, Slot<&Table::AddLight>},
    {25, VM_Serve<CL_RenderUIScene>},
    {26, Slot<&Table::SetDrawColour>},
    {27, VM_Serve<CL_DrawUIPicture>},
    {28, Slot<&Table::RefreshScreen>},
    {29, Slot<&Table::InterpolateTag>},
    {30, VM_Serve<ReturnZeroRoutine>},
    {31, Slot<&Table::RegisterSound>},
    {32, Slot<&Table::StartLocalSound>},
    {33, Slot<&Table::KeyNameInto>},
    {34, Slot<&Table::KeyBindingInto>},
    {35, Slot<&Table::SetKeyBinding>},
    {36, Slot<&Table::IsKeyDown>},
    {37, Slot<&Table::GetOverstrike>},
    {38, Slot<&Table::SetOverstrike>},
    {39, Slot<&Table::ClearKeyStates>},
    {40, Slot<&Table::GetKeyCatcher>},
    {41, Slot<&Table::SetKeyCatcher>},
    {42, Slot<&Table::ClipboardInto>},
    {43, VM_Serve<CopyGlConfig>},
    {44, Slot<&Table::ClientStateInto>},
    {45, Slot<&Table::ConfigStringInto>},
    {46, Slot<&Table::PingSlotCount>},
    {47, Slot<&Table::ClearPingSlot>},
    {48, Slot<&Table::PingSlotStatus>},
    {49, Slot<&Table::PingSlotInfo>},
    {50, VM_Serve<ModuleImport_RegisterClassicCvar>},
    {51, VM_Serve<ModuleImport_RefreshClassicCvar>},
    {52, Slot<&Table::HunkMemoryLeft>},
    {53, VM_Serve<ReturnZeroRoutine>},
    {54, VM_Serve<ReturnZeroRoutine>},
    {55, Slot<&Table::RegisterFont>},
    {56, Slot<&Table::ModelBounds>},
    {57, Slot<&Table::ScriptAddDefine>},
    {58, Slot<&Table::ScriptLoadSource>},
    {59, Slot<&Table::ScriptFreeSource>},
    {60, Slot<&Table::ScriptReadToken>},
    {61, Slot<&Table::ScriptSourceLine>},
    {62, Slot<&Table::StopMusic>},
    {63, Slot<&Table::StartMusic>},
    {64, Slot<&Table::LocalRealTime>},
    {65, Slot<&Table::ServerCount>},
    {66, Slot<&Table::ServerAddressInto>},
    {67, Slot<&Table::ServerInfoInto>},
    {68, Slot<&Table::MarkServerVisible>},
    {69, Slot<&Table::UpdateVisiblePings>},
    {70, Slot<&Table::ResetPings>},
    {71, Slot<&Table::LoadServerCache>},
    {72, Slot<&Table::SaveServerCache>},
    {73, Slot<&Table::AddServer>},
    {74, Slot<&Table::RemoveServer>},
    {75, VM_Serve<PlayCinematic>},
    {76, Slot<&Table::StopCinematic>},
    {77, Slot<&Table::RunCinematic>},
    {78, Slot<&Table::DrawCinematic>},
    {79, VM_Serve<CIN_SetExtents>},
    {80, Slot<&Table::RemapShader>},
    {81, VM_Serve<ReturnZeroRoutine>},
    {82, Slot<&Table::ServerStatusInto>},
    {83, Slot<&Table::ServerPing>},
    {84, Slot<&Table::IsServerVisible>},
    {85, Slot<&Table::CompareServers>},
    {86, Slot<&Table::SeekFile>},
    {87, VM_Serve<ReturnZeroRoutine>},
    {88, Slot<&Table::ReadScreenshotFile>},

    {kCallAddEntityWithIntegerTime, VM_Serve<AddEntityWithIntegerTime>},
    {kCallAddLinearLight, VM_Serve<ModuleImport_AddLinearLight>},
    {kCallDescribeCvar, VM_Serve<Cvar_DescribeByName>},
    {kGetValueCall, VM_Serve<GetValue>},
};

}  // namespace

intptr_t CL_UISystemCall(intptr_t* words) { return CL_ServeModuleCall(kCalls, words, "UI"); }
