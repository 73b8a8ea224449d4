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
    const vm_instance_t& module = *SV_GameModule();
    return module.exports && (!module.info || module.HasCapability(kModuleLargeBotRecords));
}

BotLibError UpdateEntity(int entity, const BotEntityState* state) {
    if (!state) return SV_BotLibrary()->BotUpdateEntity(entity, nullptr);
    BotEntityState whole{};
    std::memcpy(&whole, state, ModuleHasLargeRecords() ? sizeof(whole) : kBasicBotEntityStateSize);
    return SV_BotLibrary()->BotUpdateEntity(entity, &whole);
}

void EntityInfo(int entity, AreaEntityInfo& info) {
    AreaEntityInfo whole{};
    SV_BotLibrary()->AAS_EntityInfo(entity, whole);
    std::memcpy(&info, &whole, ModuleHasLargeRecords() ? sizeof(whole) : kBasicAreaEntityInfoSize);
}

void BindFrame(GameImportTable& table, const BotLibExportTable& library) {
    table.BotLibrarySetVar = library.BotLib_SetVariable;
    table.BotLibraryGetVar = library.BotLib_VariableText;
    table.BotLibraryDefine = library.Script_AddGlobalDefine;
    table.BotLibraryFrame = library.BotStartFrame;
    table.BotLibraryLoadMap = library.BotLoadMap;
    table.BotLibraryDebugView = library.DebugViewCall;
}

void BindAreaWorld(GameImportTable& table, const BotLibExportTable& library) {
    table.NavAreasInBox = library.AAS_AreasInBox;
    table.NavAreaDetails = library.AAS_AreaInfo;
    table.NavReady = library.AAS_DataReady;
    table.NavPresenceBox = library.AAS_PresenceTypeBoundingBox;
    table.NavClock = library.AAS_ClockSeconds;
    table.NavAreaOfPoint = library.AAS_PointAreaNum;
    table.NavAreaOrdinal = library.AAS_PointAreaOrdinal;
    table.NavAreasAlongLine = library.AAS_TraceAreas;
    table.NavContentsAt = library.AAS_ContentsAtPoint;
    table.NavNextMapEntity = library.AAS_BSPEntityAfter;
    table.NavEntityKeyText = library.AAS_BSPEntityValue;
    table.NavEntityKeyVector = library.AAS_BSPEntityVector;
    table.NavEntityKeyFloat = library.AAS_BSPEntityFloat;
    table.NavEntityKeyInt = library.AAS_BSPEntityInt;
    table.NavAreaHasReach = library.AAS_AreaReachability;
    table.NavTravelTime = library.AAS_GoalTravelTime;
    table.NavRoutingAreaEnable = library.AAS_EnableRoutingArea;
    table.NavPredictRoute = library.AAS_WalkRoute;
    table.NavAlternateRouteGoals = library.AAS_DetourGoals;
    table.NavInWater = library.AAS_InLiquid;
    table.NavPredictMove = library.AAS_PredictMove;
}

void BindActions(GameImportTable& table, const BotLibExportTable& library) {
    table.BotInputSay = library.BotAct_Say;
    table.BotInputSayTeam = library.BotAct_SayTeam;
    table.BotInputCommand = library.BotAct_Command;
    table.BotInputAction = library.BotAct_SetActionBits;
    table.BotInputGesture = library.BotAct_Gesture;
    table.BotInputTalk = library.BotAct_Talk;
    table.BotInputAttack = library.BotAct_Attack;
    table.BotInputUse = library.BotAct_Use;
    table.BotInputRespawn = library.BotAct_SetFlag0x8;
    table.BotInputCrouch = library.BotAct_Crouch;
    table.BotInputUp = library.BotAct_SetFlag0x20;
    table.BotInputDown = library.BotAct_SetFlag0x100;
    table.BotInputForward = library.BotAct_Forward;
    table.BotInputBack = library.BotAct_Back;
    table.BotInputLeft = library.BotAct_Left;
    table.BotInputRight = library.BotAct_Right;
    table.BotInputWeapon = library.BotAct_SelectWeapon;
    table.BotInputJump = library.BotAct_Jump;
    table.BotInputDelayedJump = library.BotAct_DelayedJump;
    table.BotInputMove = library.BotAct_Move;
    table.BotInputView = library.BotAct_View;
    table.BotInputIdle = library.IdleActionCall;
    table.BotInputFetch = library.BotAct_GetInput;
    table.BotInputClear = library.BotAct_ResetInput;
}

void BindPersonality(GameImportTable& table, const BotLibExportTable& library) {
    table.BotCharacterLoad = library.BotChar_Load;
    table.BotCharacterFree = library.BotChar_Free;
    table.BotTraitFloat = library.BotChar_Float;
    table.BotTraitBoundedFloat = library.BotChar_BoundedFloat;
    table.BotTraitInt = library.BotChar_Int;
    table.BotTraitBoundedInt = library.BotChar_BoundedInt;
    table.BotTraitText = library.BotChar_String;
    table.BotChatStateNew = library.BotChat_NewState;
    table.BotChatStateFree = library.BotChat_ReleaseState;
    table.BotConsoleQueue = library.BotChat_QueueConsoleLine;
    table.BotConsoleRemove = library.BotChat_RemoveConsoleLine;
    table.BotConsoleNext = library.BotChat_NextConsoleLine;
    table.BotConsoleCount = library.BotChat_ConsoleLineCount;
    table.BotChatBegin = library.BotChat_StartTypedChat;
    table.BotChatCount = library.BotChat_TypeLineCount;
    table.BotChatReply = library.BotChat_PickReply;
    table.BotChatPendingLength = library.BotChat_PendingLength;
    table.BotChatEnter = library.BotChat_Send;
    table.BotChatTake = library.BotChat_TakeMessage;
    table.BotChatFindSubstring = library.BotChat_FindSubstring;
    table.BotChatMatch = library.BotChat_MatchTemplates;
    table.BotChatMatchVar = library.BotMatchVariable;
    table.BotChatUnifySpaces = library.BotChat_CollapseSpaces;
    table.BotChatSynonyms = library.BotChat_ApplySynonyms;
    table.BotChatFileLoad = library.BotChat_LoadFile;
    table.BotChatGender = library.BotChat_SetGender;
    table.BotChatName = library.BotChat_SetName;
}

void BindGoals(GameImportTable& table, const BotLibExportTable& library) {
    table.BotGoalStateReset = library.BotGoal_ClearState;
    table.BotAvoidGoalDrop = library.BotGoal_DropAvoidGoal;
    table.BotAvoidGoalsReset = library.BotGoal_ClearAvoidGoals;
    table.BotGoalPush = library.BotGoal_Push;
    table.BotGoalPop = library.BotGoal_Pop;
    table.BotGoalStackClear = library.BotGoal_EmptyStack;
    table.BotAvoidGoalsDump = library.BotGoal_PrintAvoidGoals;
    table.BotGoalStackDump = library.BotGoal_PrintStack;
    table.BotGoalLabel = library.BotGoal_ItemName;
    table.BotGoalTop = library.BotGoal_Top;
    table.BotGoalSecond = library.BotGoal_Second;
    table.BotPickLongTermItem = library.BotGoal_ChooseLongTermItem;
    table.BotPickNearbyItem = library.BotGoal_ChooseNearbyItem;
    table.BotGoalReached = library.BotGoal_Touching;
    table.BotGoalSeenButHidden = library.BotGoal_ItemVisibleButGone;
    table.BotNextCampGoal = library.BotGoal_CampSpot;
    table.BotGoalForLocation = library.BotGoal_Location;
    table.BotGoalForItemName = library.BotGoal_LevelItem;
    table.BotAvoidGoalTimeLeft = library.BotGoal_AvoidTimeLeft;
    table.BotAvoidGoalTimeSet = library.BotGoal_SetAvoidTime;
    table.BotItemsInit = library.BotGoal_InitLevelItems;
    table.BotItemsRefresh = library.BotGoal_UpdateEntityItems;
    table.BotItemWeightsLoad = library.BotGoal_LoadItemWeights;
    table.BotItemWeightsFree = library.BotGoal_FreeItemWeights;
    table.BotGoalWeightsBreed = library.BotGoal_InterbreedWeights;
    table.BotGoalWeightsSave = library.IdleGoalCall;
    table.BotGoalWeightsMutate = library.BotGoal_MutateWeights;
    table.BotGoalStateNew = library.BotGoal_NewState;
    table.BotGoalStateFree = library.BotGoal_ReleaseState;
}

void BindMovesAndWeapons(GameImportTable& table, const BotLibExportTable& library) {
    table.BotMoveStateReset = library.BotMove_ClearState;
    table.BotMoveTowardGoal = library.BotMove_TowardGoal;
    table.BotMoveDirection = library.BotMove_InDirection;
    table.BotAvoidReachReset = library.BotMove_ClearAvoidReach;
    table.BotAvoidReachResetLast = library.BotMove_ClearLastAvoidReach;
    table.BotAreaUnderOrigin = library.BotMove_AreaUnderOrigin;
    table.BotMoveViewTarget = library.BotMove_ViewTarget;
    table.BotPredictVisiblePos = library.BotMove_FirstGoalSighting;
    table.BotMoveStateNew = library.BotMove_NewState;
    table.BotMoveStateFree = library.BotMove_ReleaseState;
    table.BotMoveStateInit = library.BotMove_SetupState;
    table.BotAvoidSpotAdd = library.BotMove_MarkAvoidSpot;
    table.BotPickFightWeapon = library.BotWeapon_ChooseBest;
    table.BotWeaponDetails = library.BotWeapon_Info;
    table.BotWeaponWeightsLoad = library.BotWeapon_ReadWeightFile;
    table.BotWeaponStateNew = library.BotWeapon_NewState;
    table.BotWeaponStateFree = library.BotWeapon_ReleaseState;
    table.BotWeaponStateReset = library.IdleWeaponCall;
    table.BotGeneticSelect = library.GeneticParentsAndChildSelection;
}

}  // namespace

void SV_BindBotLibraryImports(GameImportTable& table) {
    table.BotLibraryStart = SV_BotLibSetup;
    table.BotLibraryStop = SV_StopBotLibrary;
    if (!SV_BotLibrary()) return;

    table.BotLibraryEntityUpdate = UpdateEntity;
    table.NavEntityInfo = EntityInfo;
    for (const auto bind : {BindFrame, BindAreaWorld, BindActions, BindPersonality, BindGoals, BindMovesAndWeapons})
        bind(table, *SV_BotLibrary());
}
