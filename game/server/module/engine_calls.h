#pragma once

#include <span>
#include <string_view>

#include "abi/common/calendar.h"
#include "abi/common/cvar.h"
#include "abi/common/files.h"
#include "abi/common/limits.h"
#include "abi/game/game_api.h"
#include "game/server/entities/entity.h"
#include "game/shared/import_call.h"

// The game's only road to the engine.

extern const GameImportTable* gameImports;
/// Points all of the calls below, and the helpers of base/, at an engine.
void G_UseImports(const GameImportTable& imports);

template <auto Slot>
using EngineCall = ImportCall<gameImports, Slot>;

// The console and the clocks.
inline constexpr EngineCall<&GameImportTable::ConsolePrint> G_SysConsolePrint;
inline constexpr EngineCall<&GameImportTable::AppendCommandText> G_SysAppendCommandText;
inline constexpr EngineCall<&GameImportTable::CmdArgTotal> G_SysCmdArgTotal;
inline constexpr EngineCall<&GameImportTable::MsecClock> G_SysMsecClock;
/// Empty past the last argument.
EngineText G_SysCmdArgAt(int index);
/// Seconds since 1970.
inline int G_SysWallClock(CalendarTime* calendar = nullptr) { return gameImports->WallClock(calendar); }
[[noreturn]] void G_SysRaiseError(const char* text);

// Cvars.
inline constexpr EngineCall<&GameImportTable::CvarBind> G_SysCvarBind;
inline constexpr EngineCall<&GameImportTable::CvarSync> G_SysCvarSync;
inline constexpr EngineCall<&GameImportTable::CvarAssign> G_SysCvarAssign;
void G_SysCvarAssignInt(const char* name, int value);
EngineText G_SysCvarText(const char* name);
void G_SysCvarStringInto(const char* name, std::span<char> out);
/// Cut toward zero.
int G_SysCvarIntValue(const char* name);

// Files. See also GameFile.
inline constexpr EngineCall<&GameImportTable::FileOpenMode> G_SysFileOpenMode;
inline constexpr EngineCall<&GameImportTable::FileReadBytes> G_SysFileReadBytes;
inline constexpr EngineCall<&GameImportTable::FileWriteBytes> G_SysFileWriteBytes;
inline constexpr EngineCall<&GameImportTable::FileCloseHandle> G_SysFileCloseHandle;
inline constexpr EngineCall<&GameImportTable::FileListDir> G_SysFileListDir;

// Clients and configstrings.
inline constexpr EngineCall<&GameImportTable::DisconnectClient> G_SysDisconnectClient;
inline constexpr EngineCall<&GameImportTable::CommandToClient> G_SysCommandToClient;
inline constexpr EngineCall<&GameImportTable::StoreConfigstring> G_SysStoreConfigstring;
inline constexpr EngineCall<&GameImportTable::ReissueConfigstring> G_SysReissueConfigstring;
inline constexpr EngineCall<&GameImportTable::StoreUserinfo> G_SysStoreUserinfo;
inline constexpr EngineCall<&GameImportTable::FetchUsercmd> G_SysFetchUsercmd;
inline constexpr EngineCall<&GameImportTable::ReserveBotSlot> G_SysReserveBotSlot;
EngineText G_SysFetchConfigstring(int index);
EngineText G_SysFetchUserinfo(int clientNum);
EngineText G_SysFetchServerinfo();
/// Shows the engine the entities and clients as they now are.
void G_SysShareGameRecords();

// The world.
inline constexpr EngineCall<&GameImportTable::ContentsAt> G_SysContentsAt;
inline constexpr EngineCall<&GameImportTable::PotentiallyVisible> G_SysPotentiallyVisible;
inline void G_SysWorldLink(GameEntity& entity) { gameImports->WorldLink(&entity); }
inline void G_SysWorldUnlink(GameEntity& entity) { gameImports->WorldUnlink(&entity); }
inline void G_SysBindBrushModel(GameEntity& entity, const char* name) { gameImports->BindBrushModel(&entity, name); }
inline void G_SysSetAreaPortalOpen(GameEntity& entity, bool open) { gameImports->SetAreaPortalOpen(&entity, open); }
inline bool G_SysWorldTouchTest(Vec3 mins, Vec3 maxs, const GameEntity& entity) {
    return gameImports->WorldTouchTest(mins, maxs, &entity);
}
/// False at the end of the map's entity text.
bool G_SysNextEntityToken(std::span<char> out);

/// The result's `entityNum` always indexes `gameEntities`.
TraceResult G_SysSweepBox(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentsMask);
TraceResult G_SysSweepCapsule(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int passEntity, int contentsMask);
inline TraceResult G_SysSweepPoint(Vec3 start, Vec3 end, int passEntity, int contentsMask) {
    return G_SysSweepBox(start, kVecZero, kVecZero, end, passEntity, contentsMask);
}

/// The linked entities whose bounds touch a box: `for (int number : G_SysWorldBoxQuery(mins, maxs))`.
class G_SysWorldBoxQuery {
public:
    G_SysWorldBoxQuery(Vec3 mins, Vec3 maxs)
        : count_(gameImports->WorldBoxQuery(mins, maxs, numbers_, kMaxGameEntities)) {}

    const int* begin() const { return numbers_; }
    const int* end() const { return numbers_ + count_; }

private:
    int numbers_[kMaxGameEntities];
    int count_;
};

inline G_SysWorldBoxQuery G_EntitiesAround(Vec3 centre, float reach) {
    return {centre - Splat(reach), centre + Splat(reach)};
}

// Online services.
inline constexpr EngineCall<&GameImportTable::RageQuit> G_SysRageQuit;
inline constexpr EngineCall<&GameImportTable::ClientAccountNumber> G_SysClientAccountNumber;
inline constexpr EngineCall<&GameImportTable::AddClientStat> G_SysAddClientStat;
inline constexpr EngineCall<&GameImportTable::NewMatchGuid> G_SysNewMatchGuid;
inline constexpr EngineCall<&GameImportTable::AwardAchievement> G_SysAwardAchievement;
inline constexpr EngineCall<&GameImportTable::HasAchievement> G_SysHasAchievement;
bool G_SysIsKnownFactory(const char* name);
/// Whether the engine's map command would refuse the map for the factory's game type; an empty factory stands for the
/// one being played. False from an engine that cannot tell.
bool G_SysIsMapUnsupported(const char* map, const char* factory);
