// What is worked out about a map's entities once they all exist.

#include "base/text/text.h"
#include "game/server/entities/spawn.h"
#include "game/server/level/level.h"
#include "game/server/module/print.h"

namespace {

struct SpawnPointClass {
    std::string_view classname;
    Team team;
    // Ends up in the spawn point's `count` as 1 or 0.
    bool servesRespawns;
};

constexpr SpawnPointClass kSpawnPointClasses[] = {
    {"info_player_deathmatch", kTeamFree, true}, {"team_CTF_redspawn", kTeamRed, true},
    {"team_CTF_bluespawn", kTeamBlue, true},     {"team_CTF_redplayer", kTeamRed, false},
    {"team_CTF_blueplayer", kTeamBlue, false},
};

// A joined member carries kFlagTeamSlave and so fails this test, which keeps it from heading a
// team or joining a second one.
bool SeeksTeam(const GameEntity& entity) {
    return entity.team && !entity.itemDisabled && !(entity.entityFlags & kFlagTeamSlave);
}

// Inserts the member right behind the head, so the rest of the chain runs backwards: head 70
// joined by 75 and then 80 reads 70, 80, 75.
void JoinTeam(GameEntity& head, GameEntity& member) {
    member.moverTeamHead = &head;
    member.moverTeamNext = head.moverTeamNext;
    head.moverTeamNext = &member;
    member.entityFlags |= kFlagTeamSlave;
    // Whatever uses a member has to reach the head, which acts for the team.
    if (member.targetname) head.targetname = member.targetname;
    member.targetname = nullptr;
}

}  // namespace

void G_LinkEntityTeams() {
    int teams = 0;
    int followers = 0;
    for (GameEntity& head : G_EntitiesInUse(kMaxClients)) {
        if (!SeeksTeam(head)) continue;
        head.moverTeamHead = &head;
        ++teams;
        // Looking past the head is enough, as an earlier entity of the same team would have become
        // the head itself.
        for (GameEntity& member : G_EntitiesInUse(head.Number() + 1)) {
            if (!SeeksTeam(member) || !B_SameText(member.team, head.team)) continue;
            JoinTeam(head, member);
            ++followers;
        }
    }
    G_ConsolePrintf("%i teams with %i entities\n", teams, teams + followers);
}

void G_FindSpawnPoints() {
    // Assigning through the base type resets the registry alone and leaves the rest of the level
    // as it is.
    static_cast<SpawnPointRegistry&>(level) = {};
    for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
        // The first one in slot order is kept.
        if (!level.intermissionEntity && entity.IsClass("info_player_intermission")) level.intermissionEntity = &entity;
        for (const SpawnPointClass& kind : kSpawnPointClasses) {
            if (!entity.IsClass(kind.classname)) continue;
            entity.spawnPointTeam = kind.team;
            entity.count = kind.servesRespawns;
            level.spawnPoints.push_back(&entity);
            ++(kind.team == kTeamFree ? level.deathmatchPointCount : level.teamPointCount);
        }
    }
}
