/*
 * Fills the part of the game's import table that leads to the bot library. The bulk of the slots
 * get the library's own function pointers, so a call from the game goes straight into the library.
 * Two slots go through wrappers here, because the size of their records depends on the module that
 * is loaded. The wrappers ask for the module and the library afresh at every call, while the
 * copied pointers stay as they were when the table was bound. Binding must therefore be done again
 * if the library changes.
 */
#include "engine/server/game/bot_imports.h"

#include <cstring>

#include "abi/game/game_api.h"
#include "engine/common/module/vm.h"
#include "engine/server/bots/bots.h"
#include "engine/server/game/game_module.h"
#include "engine/server/server.h"

namespace {

/// The entity records have grown, and an older module knows only their beginnings.
bool ModuleHasLargeRecords() {
    // SV_GameModule() is null while no module is loaded, so this may be asked only when there is
    // one. The two wrappers below ask it while they serve a call from the game.
    const vm_instance_t& module = *SV_GameModule();
    // A module without an export table gets the short records. One with a table but no info block
    // gets the large ones, and one with an info block must name the capability there. For example,
    // exports set, info set and kModuleLargeBotRecords absent gives false.
    return module.exports && (!module.info || module.HasCapability(kModuleLargeBotRecords));
}

// Widens the game's record to the library's size before passing it on. A null state is handed over
// as null and not as a zeroed record, so the library can tell the two apart.
BotLibError UpdateEntity(int entity, const BotEntityState* state) {
    if (!state) return SV_BotLibrary()->BotUpdateEntity(entity, nullptr);
    BotEntityState whole{};
    // The source may be a short record, and copying sizeof(whole) from it would read past its end.
    // What is not copied keeps the zero that the initializer gave it, so the library sees zeros
    // for the fields that an older module does not know.
    std::memcpy(&whole, state, ModuleHasLargeRecords() ? sizeof(whole) : kBasicBotEntityStateSize);
    return SV_BotLibrary()->BotUpdateEntity(entity, &whole);
}

// The opposite direction of UpdateEntity: the library fills a full record here, and the module
// receives only the part it has room for.
void EntityInfo(int entity, AreaEntityInfo& info) {
    AreaEntityInfo whole{};
    SV_BotLibrary()->AAS_EntityInfo(entity, whole);
    // The reference may denote a short record in the module's memory. Writing the full size there
    // would overwrite whatever the module keeps behind it, so letting the library write to info
    // directly would not do.
    std::memcpy(&info, &whole, ModuleHasLargeRecords() ? sizeof(whole) : kBasicAreaEntityInfoSize);
}

using Imports = GameImportTable;
using Library = BotLibExportTable;

/// Copies one of the library's functions into its slot of the game's table; the two must have the same type.
template <auto kSlot, auto kFunction>
void Bind(Imports& table, const Library& library) {
    // Both sides are member pointers known at compile time, so each pair becomes a small function
    // of its own. A pair whose function types differ does not compile. The pointer is copied as it
    // is now, and a later change in the library's table does not reach the game's.
    table.*kSlot = library.*kFunction;
}

using Binding = void (*)(Imports&, const Library&);

// One entry for each slot that needs no wrapper. Their order has no effect, since each writes a
// different slot. The compiler checks only the types: two functions with the same signature can be
// swapped without an error, so a new pair has to be checked by hand. Names do not always match
// across a pair, as with BotInputRespawn, which is served by BotAct_SetFlag0x8. A slot left out
// here and not set below keeps what the caller had put in it.
constexpr Binding kLibraryBindings[] = {
    // The library itself: its settings, its frame and the map it reads.
    Bind<&Imports::BotLibrarySetVar, &Library::BotLib_SetVariable>,
    Bind<&Imports::BotLibraryGetVar, &Library::BotLib_VariableText>,
    Bind<&Imports::BotLibraryDefine, &Library::Script_AddGlobalDefine>,
    Bind<&Imports::BotLibraryFrame, &Library::BotStartFrame>,
    Bind<&Imports::BotLibraryLoadMap, &Library::BotLoadMap>,
    Bind<&Imports::BotLibraryDebugView, &Library::DebugViewCall>,
    // The navigation areas of the map.
    Bind<&Imports::NavAreasInBox, &Library::AAS_AreasInBox>,
    Bind<&Imports::NavAreaDetails, &Library::AAS_AreaInfo>,
    Bind<&Imports::NavReady, &Library::AAS_DataReady>,
    Bind<&Imports::NavPresenceBox, &Library::AAS_PresenceTypeBoundingBox>,
    Bind<&Imports::NavClock, &Library::AAS_ClockSeconds>,
    Bind<&Imports::NavAreaOfPoint, &Library::AAS_PointAreaNum>,
    Bind<&Imports::NavAreaOrdinal, &Library::AAS_PointAreaOrdinal>,
    Bind<&Imports::NavAreasAlongLine, &Library::AAS_TraceAreas>,
    Bind<&Imports::NavContentsAt, &Library::AAS_ContentsAtPoint>,
    Bind<&Imports::NavNextMapEntity, &Library::AAS_BSPEntityAfter>,
    Bind<&Imports::NavEntityKeyText, &Library::AAS_BSPEntityValue>,
    Bind<&Imports::NavEntityKeyVector, &Library::AAS_BSPEntityVector>,
    Bind<&Imports::NavEntityKeyFloat, &Library::AAS_BSPEntityFloat>,
    Bind<&Imports::NavEntityKeyInt, &Library::AAS_BSPEntityInt>,
    Bind<&Imports::NavAreaHasReach, &Library::AAS_AreaReachability>,
    Bind<&Imports::NavTravelTime, &Library::AAS_GoalTravelTime>,
    Bind<&Imports::NavRoutingAreaEnable, &Library::AAS_EnableRoutingArea>,
    Bind<&Imports::NavPredictRoute, &Library::AAS_WalkRoute>,
    Bind<&Imports::NavAlternateRouteGoals, &Library::AAS_DetourGoals>,
    Bind<&Imports::NavInWater, &Library::AAS_InLiquid>,
    Bind<&Imports::NavPredictMove, &Library::AAS_PredictMove>,
    // A bot's input for the frame.
    Bind<&Imports::BotInputSay, &Library::BotAct_Say>,
    Bind<&Imports::BotInputSayTeam, &Library::BotAct_SayTeam>,
    Bind<&Imports::BotInputCommand, &Library::BotAct_Command>,
    Bind<&Imports::BotInputAction, &Library::BotAct_SetActionBits>,
    Bind<&Imports::BotInputGesture, &Library::BotAct_Gesture>,
    Bind<&Imports::BotInputTalk, &Library::BotAct_Talk>,
    Bind<&Imports::BotInputAttack, &Library::BotAct_Attack>,
    Bind<&Imports::BotInputUse, &Library::BotAct_Use>,
    Bind<&Imports::BotInputRespawn, &Library::BotAct_SetFlag0x8>,
    Bind<&Imports::BotInputCrouch, &Library::BotAct_Crouch>,
    Bind<&Imports::BotInputUp, &Library::BotAct_SetFlag0x20>,
    Bind<&Imports::BotInputDown, &Library::BotAct_SetFlag0x100>,
    Bind<&Imports::BotInputForward, &Library::BotAct_Forward>,
    Bind<&Imports::BotInputBack, &Library::BotAct_Back>,
    Bind<&Imports::BotInputLeft, &Library::BotAct_Left>,
    Bind<&Imports::BotInputRight, &Library::BotAct_Right>,
    Bind<&Imports::BotInputWeapon, &Library::BotAct_SelectWeapon>,
    Bind<&Imports::BotInputJump, &Library::BotAct_Jump>,
    Bind<&Imports::BotInputDelayedJump, &Library::BotAct_DelayedJump>,
    Bind<&Imports::BotInputMove, &Library::BotAct_Move>,
    Bind<&Imports::BotInputView, &Library::BotAct_View>,
    Bind<&Imports::BotInputIdle, &Library::IdleActionCall>,
    Bind<&Imports::BotInputFetch, &Library::BotAct_GetInput>,
    Bind<&Imports::BotInputClear, &Library::BotAct_ResetInput>,
    // Characters and chat.
    Bind<&Imports::BotCharacterLoad, &Library::BotChar_Load>,
    Bind<&Imports::BotCharacterFree, &Library::BotChar_Free>,
    Bind<&Imports::BotTraitFloat, &Library::BotChar_Float>,
    Bind<&Imports::BotTraitBoundedFloat, &Library::BotChar_BoundedFloat>,
    Bind<&Imports::BotTraitInt, &Library::BotChar_Int>,
    Bind<&Imports::BotTraitBoundedInt, &Library::BotChar_BoundedInt>,
    Bind<&Imports::BotTraitText, &Library::BotChar_String>,
    Bind<&Imports::BotChatStateNew, &Library::BotChat_NewState>,
    Bind<&Imports::BotChatStateFree, &Library::BotChat_ReleaseState>,
    Bind<&Imports::BotConsoleQueue, &Library::BotChat_QueueConsoleLine>,
    Bind<&Imports::BotConsoleRemove, &Library::BotChat_RemoveConsoleLine>,
    Bind<&Imports::BotConsoleNext, &Library::BotChat_NextConsoleLine>,
    Bind<&Imports::BotConsoleCount, &Library::BotChat_ConsoleLineCount>,
    Bind<&Imports::BotChatBegin, &Library::BotChat_StartTypedChat>,
    Bind<&Imports::BotChatCount, &Library::BotChat_TypeLineCount>,
    Bind<&Imports::BotChatReply, &Library::BotChat_PickReply>,
    Bind<&Imports::BotChatPendingLength, &Library::BotChat_PendingLength>,
    Bind<&Imports::BotChatEnter, &Library::BotChat_Send>,
    Bind<&Imports::BotChatTake, &Library::BotChat_TakeMessage>,
    Bind<&Imports::BotChatFindSubstring, &Library::BotChat_FindSubstring>,
    Bind<&Imports::BotChatMatch, &Library::BotChat_MatchTemplates>,
    Bind<&Imports::BotChatMatchVar, &Library::BotMatchVariable>,
    Bind<&Imports::BotChatUnifySpaces, &Library::BotChat_CollapseSpaces>,
    Bind<&Imports::BotChatSynonyms, &Library::BotChat_ApplySynonyms>,
    Bind<&Imports::BotChatFileLoad, &Library::BotChat_LoadFile>,
    Bind<&Imports::BotChatGender, &Library::BotChat_SetGender>,
    Bind<&Imports::BotChatName, &Library::BotChat_SetName>,
    // Goals and the items they lead to.
    Bind<&Imports::BotGoalStateReset, &Library::BotGoal_ClearState>,
    Bind<&Imports::BotAvoidGoalDrop, &Library::BotGoal_DropAvoidGoal>,
    Bind<&Imports::BotAvoidGoalsReset, &Library::BotGoal_ClearAvoidGoals>,
    Bind<&Imports::BotGoalPush, &Library::BotGoal_Push>,
    Bind<&Imports::BotGoalPop, &Library::BotGoal_Pop>,
    Bind<&Imports::BotGoalStackClear, &Library::BotGoal_EmptyStack>,
    Bind<&Imports::BotAvoidGoalsDump, &Library::BotGoal_PrintAvoidGoals>,
    Bind<&Imports::BotGoalStackDump, &Library::BotGoal_PrintStack>,
    Bind<&Imports::BotGoalLabel, &Library::BotGoal_ItemName>,
    Bind<&Imports::BotGoalTop, &Library::BotGoal_Top>,
    Bind<&Imports::BotGoalSecond, &Library::BotGoal_Second>,
    Bind<&Imports::BotPickLongTermItem, &Library::BotGoal_ChooseLongTermItem>,
    Bind<&Imports::BotPickNearbyItem, &Library::BotGoal_ChooseNearbyItem>,
    Bind<&Imports::BotGoalReached, &Library::BotGoal_Touching>,
    Bind<&Imports::BotGoalSeenButHidden, &Library::BotGoal_ItemVisibleButGone>,
    Bind<&Imports::BotNextCampGoal, &Library::BotGoal_CampSpot>,
    Bind<&Imports::BotGoalForLocation, &Library::BotGoal_Location>,
    Bind<&Imports::BotGoalForItemName, &Library::BotGoal_LevelItem>,
    Bind<&Imports::BotAvoidGoalTimeLeft, &Library::BotGoal_AvoidTimeLeft>,
    Bind<&Imports::BotAvoidGoalTimeSet, &Library::BotGoal_SetAvoidTime>,
    Bind<&Imports::BotItemsInit, &Library::BotGoal_InitLevelItems>,
    Bind<&Imports::BotItemsRefresh, &Library::BotGoal_UpdateEntityItems>,
    Bind<&Imports::BotItemWeightsLoad, &Library::BotGoal_LoadItemWeights>,
    Bind<&Imports::BotItemWeightsFree, &Library::BotGoal_FreeItemWeights>,
    Bind<&Imports::BotGoalWeightsBreed, &Library::BotGoal_InterbreedWeights>,
    Bind<&Imports::BotGoalWeightsSave, &Library::IdleGoalCall>,
    Bind<&Imports::BotGoalWeightsMutate, &Library::BotGoal_MutateWeights>,
    Bind<&Imports::BotGoalStateNew, &Library::BotGoal_NewState>,
    Bind<&Imports::BotGoalStateFree, &Library::BotGoal_ReleaseState>,
    // Movement, weapon choice and breeding of weights.
    Bind<&Imports::BotMoveStateReset, &Library::BotMove_ClearState>,
    Bind<&Imports::BotMoveTowardGoal, &Library::BotMove_TowardGoal>,
    Bind<&Imports::BotMoveDirection, &Library::BotMove_InDirection>,
    Bind<&Imports::BotAvoidReachReset, &Library::BotMove_ClearAvoidReach>,
    Bind<&Imports::BotAvoidReachResetLast, &Library::BotMove_ClearLastAvoidReach>,
    Bind<&Imports::BotAreaUnderOrigin, &Library::BotMove_AreaUnderOrigin>,
    Bind<&Imports::BotMoveViewTarget, &Library::BotMove_ViewTarget>,
    Bind<&Imports::BotPredictVisiblePos, &Library::BotMove_FirstGoalSighting>,
    Bind<&Imports::BotMoveStateNew, &Library::BotMove_NewState>,
    Bind<&Imports::BotMoveStateFree, &Library::BotMove_ReleaseState>,
    Bind<&Imports::BotMoveStateInit, &Library::BotMove_SetupState>,
    Bind<&Imports::BotAvoidSpotAdd, &Library::BotMove_MarkAvoidSpot>,
    Bind<&Imports::BotPickFightWeapon, &Library::BotWeapon_ChooseBest>,
    Bind<&Imports::BotWeaponDetails, &Library::BotWeapon_Info>,
    Bind<&Imports::BotWeaponWeightsLoad, &Library::BotWeapon_ReadWeightFile>,
    Bind<&Imports::BotWeaponStateNew, &Library::BotWeapon_NewState>,
    Bind<&Imports::BotWeaponStateFree, &Library::BotWeapon_ReleaseState>,
    Bind<&Imports::BotWeaponStateReset, &Library::IdleWeaponCall>,
    Bind<&Imports::BotGeneticSelect, &Library::GeneticParentsAndChildSelection>,
};

}  // namespace

// Works on a table that the caller has already filled with defaults. SV_BuildGameImports runs it
// last, after every slot has been given a function that raises a drop error.
void SV_BindBotLibraryImports(GameImportTable& table) {
    // Starting and stopping are the server's own functions and do not need the library's table, so
    // they are bound even when there is no library.
    table.BotLibraryStart = SV_BotLibSetup;
    table.BotLibraryStop = SV_StopBotLibrary;
    // Without a library the other slots keep the caller's default, so under SV_BuildGameImports a
    // game that calls one of them gets a drop error instead of a jump through a null pointer. They
    // are not filled later by themselves: the table has to be built again once a library exists.
    if (!SV_BotLibrary()) return;

    // The slots for the two records whose size varies. They must stay out of the list above,
    // because the loop runs afterwards and would replace the wrappers with the library's
    // functions.
    table.BotLibraryEntityUpdate = UpdateEntity;
    table.NavEntityInfo = EntityInfo;
    // The library is dereferenced for each entry, which the check above has made possible.
    for (const Binding bind : kLibraryBindings) bind(table, *SV_BotLibrary());
}
