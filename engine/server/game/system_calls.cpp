/*
 * Serves the calls that a legacy module makes by number. Word 0 selects an entry of the table
 * below, and that entry's function reads the remaining words as arguments. Nearly all entries
 * forward to a slot of the same import table that a native module is given, so both kinds of
 * module get the same checks and effects. The exceptions are a few calls whose arguments differ in
 * form, and the script functions, which go to the bot library directly. The import table must have
 * been built before the first call arrives.
 */
#include "engine/common/cmd/buffer.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/cvar/module_cvars.h"
#include "engine/common/error.h"
#include "engine/common/module/system_call.h"
#include "engine/server/game/imports.h"
#include "engine/server/server.h"

// A legacy module reaches the same services as a native one, by number. The type of each service says how the words of
// its call are to be read.

namespace {

// Makes one function per slot, with the signature that the call table needs. The slot's own type
// drives the reading of the words, so changing a slot's parameters in GameImportTable also changes
// how a legacy call is read.
template <auto kSlot>
intptr_t Import(const intptr_t* words) {
    // The slot is looked up at every call, so a table that has been built again takes effect at
    // once. A slot that no binder filled holds UnassignedService, and calling it raises a drop
    // error.
    return VM_CallWithWords(SV_GameImports().*kSlot, words);
}

// For library functions that have no slot in the game's table, which here are the four Script_
// calls from 578 to 581.
template <auto kSlot>
intptr_t Library(const intptr_t* words) {
    // Without a library the call quietly returns 0. That differs from the bot calls that go
    // through Import, where an unfilled slot is a drop error.
    return SV_BotLibrary() ? VM_CallWithWords(SV_BotLibrary()->*kSlot, words) : 0;
}

// A legacy module keeps its cvars in a ClassicCvarHandle, while the native CvarBind slot works on
// a ModuleCvarHandle. The two cannot share a slot, so this call has its own function. It passes
// kCvarPrivate as the native one does.
void BindClassicCvar(ClassicCvarHandle* handle, const char* name, const char* defaultText, CvarFlags flags) {
    Cvar_RegisterClassicVar(handle, name, defaultText, flags, kCvarPrivate);
}

// The counterpart of the CvarSync slot for the older handle, again with kCvarPrivate.
void SyncClassicCvar(ClassicCvarHandle* handle) { Cvar_UpdateClassic(handle, kCvarPrivate); }

/// The call has a mode and a text, or the text alone.
void ExecuteText(const char* modeOrText, const char* text) {
    // The first word is either a small mode number or the address of a text, and its size tells
    // which. Only its low 32 bits are looked at, so a mode passed as a 32-bit int is recognized
    // whatever the upper half of the word holds.
    const auto mode = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(modeOrText));
    // Anything above kExecAppend is taken as an address, and the text is appended to the command
    // buffer. A word equal to kExecAppend is still a mode, and so is 0. In this form the second
    // parameter has no meaning and must not be read.
    if (mode > kExecAppend) return Cbuf_AddText(modeOrText);
    // Here the first word was a mode, so the text is in the second. The cast is within range
    // because larger values have left already.
    Cbuf_ExecuteText(static_cast<ExecMode>(mode), text);
}

// The slot takes a reference, but a legacy module passes a plain address that may be 0. The
// pointer is therefore tested before a reference is made from it, and a null one makes the call do
// nothing.
void EntityInfo(int entity, AreaEntityInfo* info) {
    // Going through the slot and not to the library keeps the wrapper in bot_imports.cpp in play,
    // which limits the copy to the record size that the module knows.
    if (info) SV_GameImports().NavEntityInfo(entity, *info);
}

using Table = GameImportTable;

// The numbers are compiled into the modules, so an entry must keep its number, and a new service
// needs an unused one. Gaps such as 6, 27 and 42 are calls that are not served and end in a drop
// error. Some slots have no number, among them CvarValue, RageQuit and AwardAchievement, so only a
// native module can reach them. The last four entries take their numbers from named constants; a
// module can learn three of those, all but kGetValueCall, by asking GetValue for the extension's
// name.
constexpr SystemCall kSystemCalls[] = {
    {0, Import<&Table::ConsolePrint>},
    {1, Import<&Table::RaiseError>},
    {2, Import<&Table::MsecClock>},
    {3, VM_Serve<BindClassicCvar>},
    {4, VM_Serve<SyncClassicCvar>},
    {5, Import<&Table::CvarAssign>},
    {7, Import<&Table::CvarStringInto>},
    {8, Import<&Table::CmdArgTotal>},
    {9, Import<&Table::CmdArgAt>},
    {10, Import<&Table::FileOpenMode>},
    {11, Import<&Table::FileReadBytes>},
    {12, Import<&Table::FileWriteBytes>},
    {13, Import<&Table::FileCloseHandle>},
    {14, VM_Serve<ExecuteText>},
    {15, Import<&Table::ShareGameRecords>},
    {16, Import<&Table::DisconnectClient>},
    {17, Import<&Table::CommandToClient>},
    {18, Import<&Table::StoreConfigstring>},
    {19, Import<&Table::FetchConfigstring>},
    {20, Import<&Table::FetchUserinfo>},
    {21, Import<&Table::StoreUserinfo>},
    {22, Import<&Table::FetchServerinfo>},
    {23, Import<&Table::BindBrushModel>},
    {24, Import<&Table::SweepBox>},
    {25, Import<&Table::ContentsAt>},
    {26, Import<&Table::PotentiallyVisible>},
    {28, Import<&Table::SetAreaPortalOpen>},
    {30, Import<&Table::WorldLink>},
    {31, Import<&Table::WorldUnlink>},
    {32, Import<&Table::WorldBoxQuery>},
    {33, Import<&Table::WorldTouchTest>},
    {34, Import<&Table::ReserveBotSlot>},
    {36, Import<&Table::FetchUsercmd>},
    {37, Import<&Table::NextEntityToken>},
    {38, Import<&Table::FileListDir>},
    {41, Import<&Table::WallClock>},
    {43, Import<&Table::SweepCapsule>},
    {200, Import<&Table::BotLibraryStart>},
    {201, Import<&Table::BotLibraryStop>},
    {202, Import<&Table::BotLibrarySetVar>},
    {203, Import<&Table::BotLibraryGetVar>},
    {204, Import<&Table::BotLibraryDefine>},
    {205, Import<&Table::BotLibraryFrame>},
    {206, Import<&Table::BotLibraryLoadMap>},
    {207, Import<&Table::BotLibraryEntityUpdate>},
    {208, Import<&Table::BotLibraryDebugView>},
    {209, Import<&Table::BotSnapshotEntity>},
    {210, Import<&Table::BotNextServerCommand>},
    {211, Import<&Table::BotSubmitUsercmd>},
    {300, Import<&Table::NavRoutingAreaEnable>},
    {301, Import<&Table::NavAreasInBox>},
    {302, Import<&Table::NavAreaDetails>},
    {303, VM_Serve<EntityInfo>},
    {304, Import<&Table::NavReady>},
    {305, Import<&Table::NavPresenceBox>},
    {306, Import<&Table::NavClock>},
    {307, Import<&Table::NavAreaOfPoint>},
    {308, Import<&Table::NavAreasAlongLine>},
    {309, Import<&Table::NavContentsAt>},
    {310, Import<&Table::NavNextMapEntity>},
    {311, Import<&Table::NavEntityKeyText>},
    {312, Import<&Table::NavEntityKeyVector>},
    {313, Import<&Table::NavEntityKeyFloat>},
    {314, Import<&Table::NavEntityKeyInt>},
    {315, Import<&Table::NavAreaHasReach>},
    {316, Import<&Table::NavTravelTime>},
    {317, Import<&Table::NavInWater>},
    {318, Import<&Table::NavPredictMove>},
    {400, Import<&Table::BotInputSay>},
    {401, Import<&Table::BotInputSayTeam>},
    {402, Import<&Table::BotInputCommand>},
    {403, Import<&Table::BotInputAction>},
    {404, Import<&Table::BotInputGesture>},
    {405, Import<&Table::BotInputTalk>},
    {406, Import<&Table::BotInputAttack>},
    {407, Import<&Table::BotInputUse>},
    {408, Import<&Table::BotInputRespawn>},
    {409, Import<&Table::BotInputCrouch>},
    {410, Import<&Table::BotInputUp>},
    {411, Import<&Table::BotInputDown>},
    {412, Import<&Table::BotInputForward>},
    {413, Import<&Table::BotInputBack>},
    {414, Import<&Table::BotInputLeft>},
    {415, Import<&Table::BotInputRight>},
    {416, Import<&Table::BotInputWeapon>},
    {417, Import<&Table::BotInputJump>},
    {418, Import<&Table::BotInputDelayedJump>},
    {419, Import<&Table::BotInputMove>},
    {420, Import<&Table::BotInputView>},
    {421, Import<&Table::BotInputIdle>},
    {422, Import<&Table::BotInputFetch>},
    {423, Import<&Table::BotInputClear>},
    {500, Import<&Table::BotCharacterLoad>},
    {501, Import<&Table::BotCharacterFree>},
    {502, Import<&Table::BotTraitFloat>},
    {503, Import<&Table::BotTraitBoundedFloat>},
    {504, Import<&Table::BotTraitInt>},
    {505, Import<&Table::BotTraitBoundedInt>},
    {506, Import<&Table::BotTraitText>},
    {507, Import<&Table::BotChatStateNew>},
    {508, Import<&Table::BotChatStateFree>},
    {509, Import<&Table::BotConsoleQueue>},
    {510, Import<&Table::BotConsoleRemove>},
    {511, Import<&Table::BotConsoleNext>},
    {512, Import<&Table::BotConsoleCount>},
    {513, Import<&Table::BotChatBegin>},
    {514, Import<&Table::BotChatReply>},
    {515, Import<&Table::BotChatPendingLength>},
    {516, Import<&Table::BotChatEnter>},
    {517, Import<&Table::BotChatFindSubstring>},
    {518, Import<&Table::BotChatMatch>},
    {519, Import<&Table::BotChatMatchVar>},
    {520, Import<&Table::BotChatUnifySpaces>},
    {521, Import<&Table::BotChatSynonyms>},
    {522, Import<&Table::BotChatFileLoad>},
    {523, Import<&Table::BotChatGender>},
    {524, Import<&Table::BotChatName>},
    {525, Import<&Table::BotGoalStateReset>},
    {526, Import<&Table::BotAvoidGoalsReset>},
    {527, Import<&Table::BotGoalPush>},
    {528, Import<&Table::BotGoalPop>},
    {529, Import<&Table::BotGoalStackClear>},
    {530, Import<&Table::BotAvoidGoalsDump>},
    {531, Import<&Table::BotGoalStackDump>},
    {532, Import<&Table::BotGoalLabel>},
    {533, Import<&Table::BotGoalTop>},
    {534, Import<&Table::BotGoalSecond>},
    {535, Import<&Table::BotPickLongTermItem>},
    {536, Import<&Table::BotPickNearbyItem>},
    {537, Import<&Table::BotGoalReached>},
    {538, Import<&Table::BotGoalSeenButHidden>},
    {539, Import<&Table::BotGoalForItemName>},
    {540, Import<&Table::BotAvoidGoalTimeLeft>},
    {541, Import<&Table::BotItemsInit>},
    {542, Import<&Table::BotItemsRefresh>},
    {543, Import<&Table::BotItemWeightsLoad>},
    {544, Import<&Table::BotItemWeightsFree>},
    {545, Import<&Table::BotGoalWeightsSave>},
    {546, Import<&Table::BotGoalStateNew>},
    {547, Import<&Table::BotGoalStateFree>},
    {548, Import<&Table::BotMoveStateReset>},
    {549, Import<&Table::BotMoveTowardGoal>},
    {550, Import<&Table::BotMoveDirection>},
    {551, Import<&Table::BotAvoidReachReset>},
    {552, Import<&Table::BotAvoidReachResetLast>},
    {553, Import<&Table::BotAreaUnderOrigin>},
    {554, Import<&Table::BotMoveViewTarget>},
    {555, Import<&Table::BotMoveStateNew>},
    {556, Import<&Table::BotMoveStateFree>},
    {557, Import<&Table::BotMoveStateInit>},
    {558, Import<&Table::BotPickFightWeapon>},
    {559, Import<&Table::BotWeaponDetails>},
    {560, Import<&Table::BotWeaponWeightsLoad>},
    {561, Import<&Table::BotWeaponStateNew>},
    {562, Import<&Table::BotWeaponStateFree>},
    {563, Import<&Table::BotWeaponStateReset>},
    {564, Import<&Table::BotGeneticSelect>},
    {565, Import<&Table::BotGoalWeightsBreed>},
    {566, Import<&Table::BotGoalWeightsMutate>},
    {567, Import<&Table::BotNextCampGoal>},
    {568, Import<&Table::BotGoalForLocation>},
    {569, Import<&Table::BotChatCount>},
    {570, Import<&Table::BotChatTake>},
    {571, Import<&Table::BotAvoidGoalDrop>},
    {572, Import<&Table::BotPredictVisiblePos>},
    {573, Import<&Table::BotAvoidGoalTimeSet>},
    {574, Import<&Table::BotAvoidSpotAdd>},
    {575, Import<&Table::NavAlternateRouteGoals>},
    {576, Import<&Table::NavPredictRoute>},
    {577, Import<&Table::NavAreaOrdinal>},
    {578, Library<&BotLibExportTable::Script_OpenSource>},
    {579, Library<&BotLibExportTable::Script_CloseSource>},
    {580, Library<&BotLibExportTable::Script_ReadToken>},
    {581, Library<&BotLibExportTable::Script_SourcePosition>},
    {kGameCallSetCvarDescription, VM_Serve<Cvar_DescribeByName>},
    {kGetValueCall, Import<&Table::GetValue>},
    {kGameCallStatsReport, Import<&Table::StatsReportJson>},
    {kGameCallStatsEvent, Import<&Table::StatsEventJson>},
};

}  // namespace

// The entry point that SV_StartGameModule gives to VM_Create. The words belong to the caller, and
// the result is handed back to the module as a single word.
intptr_t SV_DispatchGameCall(intptr_t* words) {
    // The number is an int in the module, so the word is narrowed before the lookup and the same
    // value appears in the error text.
    const auto number = static_cast<int>(words[0]);
    const SystemCall* call = VM_FindSystemCall(kSystemCalls, number);
    // An unknown number is fatal to the level and does not return 0, since a module would take 0
    // for a real answer. The dereference below relies on this call not returning.
    if (!call) Com_RaiseError(kErrorDrop, "SV_DispatchGameCall: unknown system call %i", number);
    // The whole array is passed, number included, so the serving function has to start reading its
    // arguments at word 1.
    return call->serve(words);
}
