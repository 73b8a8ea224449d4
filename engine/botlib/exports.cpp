/*
 * Binds the library's entry points into one constant table and gives out a reference to it, so
 * that a caller can reach the library through the table's slots instead of linking to the names.
 * The included headers supply the declarations behind the slots, so a function has to be declared
 * in one of them before it can be listed. Slots for calls that need no work point at small local
 * stubs. No state is kept here: what a call works on, such as the goal states behind integer
 * handles, lives with the function that the slot leads to.
 */
#include "engine/botlib/chat/chat.h"
#include "engine/botlib/chat/matching.h"
#include "engine/botlib/chat/synonyms.h"
#include "engine/botlib/chat/words.h"
#include "engine/botlib/goals/goals.h"
#include "engine/botlib/goals/level_items.h"
#include "engine/botlib/goals/map_spots.h"
#include "engine/botlib/library.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/move/locate.h"
#include "engine/botlib/move/move.h"
#include "engine/botlib/personality/character.h"
#include "engine/botlib/personality/genetic.h"
#include "engine/botlib/personality/weapons.h"
#include "engine/botlib/physics/prediction.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/routing/detours.h"
#include "engine/botlib/routing/route_walk.h"
#include "engine/botlib/routing/routing.h"
#include "engine/botlib/script/script_handles.h"
#include "engine/botlib/world/area_links.h"
#include "engine/botlib/world/debug_draw.h"
#include "engine/botlib/world/entities.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/map_entities.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

namespace {

// Game modules make these calls, and expect nothing of them.
void Idle() {}
// The parameters are unnamed because none is read, so null vectors do no harm here. They are there
// to give the function the type of its slot; Idle, which takes and returns nothing, could not fill
// it. The answer is 0 whatever is passed.
int AnswerZero(int, const char*, const Vec3*, const Vec3*) { return 0; }

// The designators have to follow the order in which BotLibExportTable declares its members,
// because C++ rejects them out of order; a new entry therefore goes at the matching place in both.
// A pointer member that is left out, and has no default of its own, still compiles but is null,
// and a call through it would crash. That is why calls without work get a stub instead of being
// omitted. Apart from the stubbed slots, slot and function share one name, so a wrong pairing
// shows up on reading. Being constexpr, the table is complete before any dynamic initialization
// runs.
constexpr BotLibExportTable kExports = {
    .AAS_EntityInfo = AAS_EntityInfo,
    .AAS_DataReady = AAS_DataReady,
    .AAS_PresenceTypeBoundingBox = AAS_PresenceTypeBoundingBox,
    .AAS_ClockSeconds = AAS_ClockSeconds,
    .AAS_PointAreaNum = AAS_PointAreaNum,
    .AAS_PointAreaOrdinal = AAS_PointAreaOrdinal,
    .AAS_TraceAreas = AAS_TraceAreas,
    .AAS_AreasInBox = AAS_AreasInBox,
    .AAS_AreaInfo = AAS_AreaInfo,
    .AAS_ContentsAtPoint = AAS_ContentsAtPoint,
    .AAS_BSPEntityAfter = AAS_BSPEntityAfter,
    .AAS_BSPEntityValue = AAS_BSPEntityValue,
    .AAS_BSPEntityVector = AAS_BSPEntityVector,
    .AAS_BSPEntityFloat = AAS_BSPEntityFloat,
    .AAS_BSPEntityInt = AAS_BSPEntityInt,
    .AAS_AreaReachability = AAS_AreaReachability,
    .AAS_GoalTravelTime = AAS_GoalTravelTime,
    .AAS_EnableRoutingArea = AAS_EnableRoutingArea,
    .AAS_WalkRoute = AAS_WalkRoute,
    .AAS_DetourGoals = AAS_DetourGoals,
    .AAS_InLiquid = AAS_InLiquid,
    .AAS_PredictMove = AAS_PredictMove,
    .BotAct_Command = BotAct_Command,
    .BotAct_Say = BotAct_Say,
    .BotAct_SayTeam = BotAct_SayTeam,
    .BotAct_SetActionBits = BotAct_SetActionBits,
    .BotAct_Gesture = BotAct_Gesture,
    .BotAct_Talk = BotAct_Talk,
    .BotAct_Attack = BotAct_Attack,
    .BotAct_Use = BotAct_Use,
    .BotAct_SetFlag0x8 = BotAct_SetFlag0x8,
    .BotAct_SetFlag0x20 = BotAct_SetFlag0x20,
    .BotAct_SetFlag0x100 = BotAct_SetFlag0x100,
    .BotAct_Forward = BotAct_Forward,
    .BotAct_Back = BotAct_Back,
    .BotAct_Left = BotAct_Left,
    .BotAct_Right = BotAct_Right,
    .BotAct_Crouch = BotAct_Crouch,
    .BotAct_SelectWeapon = BotAct_SelectWeapon,
    .BotAct_Jump = BotAct_Jump,
    .BotAct_DelayedJump = BotAct_DelayedJump,
    .BotAct_Move = BotAct_Move,
    .BotAct_View = BotAct_View,
    .IdleActionCall = Idle,
    .BotAct_GetInput = BotAct_GetInput,
    .BotAct_ResetInput = BotAct_ResetInput,
    .BotChar_Load = BotChar_Load,
    .BotChar_Free = BotChar_Free,
    .BotChar_Float = BotChar_Float,
    .BotChar_BoundedFloat = BotChar_BoundedFloat,
    .BotChar_Int = BotChar_Int,
    .BotChar_BoundedInt = BotChar_BoundedInt,
    .BotChar_String = BotChar_String,
    .BotChat_NewState = BotChat_NewState,
    .BotChat_ReleaseState = BotChat_ReleaseState,
    .BotChat_QueueConsoleLine = BotChat_QueueConsoleLine,
    .BotChat_RemoveConsoleLine = BotChat_RemoveConsoleLine,
    .BotChat_NextConsoleLine = BotChat_NextConsoleLine,
    .BotChat_ConsoleLineCount = BotChat_ConsoleLineCount,
    .BotChat_StartTypedChat = BotChat_StartTypedChat,
    .BotChat_TypeLineCount = BotChat_TypeLineCount,
    .BotChat_PickReply = BotChat_PickReply,
    .BotChat_PendingLength = BotChat_PendingLength,
    .BotChat_Send = BotChat_Send,
    .BotChat_TakeMessage = BotChat_TakeMessage,
    .BotChat_FindSubstring = BotChat_FindSubstring,
    .BotChat_MatchTemplates = BotChat_MatchTemplates,
    .BotMatchVariable = BotMatchVariable,
    .BotChat_CollapseSpaces = BotChat_CollapseSpaces,
    .BotChat_ApplySynonyms = BotChat_ApplySynonyms,
    .BotChat_LoadFile = BotChat_LoadFile,
    .BotChat_SetGender = BotChat_SetGender,
    .BotChat_SetName = BotChat_SetName,
    .BotGoal_ClearState = BotGoal_ClearState,
    .BotGoal_ClearAvoidGoals = BotGoal_ClearAvoidGoals,
    .BotGoal_DropAvoidGoal = BotGoal_DropAvoidGoal,
    .BotGoal_Push = BotGoal_Push,
    .BotGoal_Pop = BotGoal_Pop,
    .BotGoal_EmptyStack = BotGoal_EmptyStack,
    .BotGoal_PrintAvoidGoals = BotGoal_PrintAvoidGoals,
    .BotGoal_PrintStack = BotGoal_PrintStack,
    .BotGoal_ItemName = BotGoal_ItemName,
    .BotGoal_Top = BotGoal_Top,
    .BotGoal_Second = BotGoal_Second,
    .BotGoal_ChooseLongTermItem = BotGoal_ChooseLongTermItem,
    .BotGoal_ChooseNearbyItem = BotGoal_ChooseNearbyItem,
    .BotGoal_Touching = BotGoal_Touching,
    .BotGoal_ItemVisibleButGone = BotGoal_ItemVisibleButGone,
    .BotGoal_LevelItem = BotGoal_LevelItem,
    .BotGoal_CampSpot = BotGoal_CampSpot,
    .BotGoal_Location = BotGoal_Location,
    .BotGoal_AvoidTimeLeft = BotGoal_AvoidTimeLeft,
    .BotGoal_SetAvoidTime = BotGoal_SetAvoidTime,
    .BotGoal_InitLevelItems = BotGoal_InitLevelItems,
    .BotGoal_UpdateEntityItems = BotGoal_UpdateEntityItems,
    .BotGoal_LoadItemWeights = BotGoal_LoadItemWeights,
    .BotGoal_FreeItemWeights = BotGoal_FreeItemWeights,
    .BotGoal_InterbreedWeights = BotGoal_InterbreedWeights,
    .IdleGoalCall = Idle,
    .BotGoal_MutateWeights = BotGoal_MutateWeights,
    .BotGoal_NewState = BotGoal_NewState,
    .BotGoal_ReleaseState = BotGoal_ReleaseState,
    .BotMove_ClearState = BotMove_ClearState,
    .BotMove_TowardGoal = BotMove_TowardGoal,
    .BotMove_InDirection = BotMove_InDirection,
    .BotMove_ClearAvoidReach = BotMove_ClearAvoidReach,
    .BotMove_ClearLastAvoidReach = BotMove_ClearLastAvoidReach,
    .BotMove_AreaUnderOrigin = BotMove_AreaUnderOrigin,
    .BotMove_ViewTarget = BotMove_ViewTarget,
    .BotMove_FirstGoalSighting = BotMove_FirstGoalSighting,
    .BotMove_NewState = BotMove_NewState,
    .BotMove_ReleaseState = BotMove_ReleaseState,
    .BotMove_SetupState = BotMove_SetupState,
    .BotMove_MarkAvoidSpot = BotMove_MarkAvoidSpot,
    .BotMove_DebugShow = BotMove_DebugShow,
    .BotWeapon_ChooseBest = BotWeapon_ChooseBest,
    .BotWeapon_Info = BotWeapon_Info,
    .BotWeapon_ReadWeightFile = BotWeapon_ReadWeightFile,
    .BotWeapon_NewState = BotWeapon_NewState,
    .BotWeapon_ReleaseState = BotWeapon_ReleaseState,
    .IdleWeaponCall = Idle,
    .GeneticParentsAndChildSelection = GeneticParentsAndChildSelection,
    .BotLib_DebugProbe = BotLib_DebugProbe,
    .BotLib_Start = BotLib_Start,
    .BotLib_Stop = BotLib_Stop,
    .BotLib_SetVariable = BotLib_SetVariable,
    .BotLib_VariableText = BotLib_VariableText,
    .Script_AddGlobalDefine = Script_AddGlobalDefine,
    .Script_OpenSource = Script_OpenSource,
    .Script_CloseSource = Script_CloseSource,
    .Script_ReadToken = Script_ReadToken,
    .Script_SourcePosition = Script_SourcePosition,
    .BotStartFrame = BotStartFrame,
    .BotLoadMap = BotLoadMap,
    .BotUpdateEntity = BotUpdateEntity,
    .DebugViewCall = AnswerZero,
};

}  // namespace

// The table has static storage, so the reference stays good for the whole run and repeated calls
// return the same object. It is const, so a caller cannot redirect a slot through it. Fetching it
// sets nothing up, and the order of calls remains the caller's duty: BotGoal_InitLevelItems
// collects items only if the item configuration was loaded before, and BotGoal_NewState has to
// supply the handle that the per-bot goal calls take.
const BotLibExportTable& BotLib_Exports() { return kExports; }
