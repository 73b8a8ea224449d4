/*
 * Gives map logic its links between a use and its effect: delays, relays, speakers, printed
 * messages, lasers and cvar changes. The spawn functions read the keys and install a use action,
 * and that action does the work when something else in the map fires the entity. Delays and lasers
 * also depend on the entity's single think: a delay keeps its pending shot there, and a laser
 * counts as on while a pulse is scheduled. The activator is handed along, so that targets further
 * down the chain still know who set them off.
 */
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/server/combat/damage.h"
#include "game/server/entities/config_index.h"
#include "game/server/entities/events.h"
#include "game/server/entities/placement.h"
#include "game/server/entities/search.h"
#include "game/server/entities/spawn_keys.h"
#include "game/server/level/level.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/world/map_classes.h"
#include "game/server/world/triggers.h"

// The targets that pass a use on, or turn it into a sound, a message, a beam or a setting.

namespace {

enum SpeakerFlag { kSpeakerLoopsOn = 0x1, kSpeakerLoopsOff = 0x2, kSpeakerGlobal = 0x4, kSpeakerOnActivator = 0x8 };
enum PrintFlag { kPrintToRed = 0x1, kPrintToBlue = 0x2, kPrintToActivator = 0x4 };
constexpr int kRelayPicksOne = 0x4;
constexpr int kLaserStartsOn = 0x1;

constexpr float kTenthsPerSecond = 10;
constexpr float kLaserRange = 2048;
constexpr int kLaserPulseMsec = 100;

/// These cvars would let a map cheat, or change what the server runs.
constexpr std::string_view kGuardedCvars[] = {"sv_cheats", "nextmap", "nextdemo", "serverstartup", "activeAction"};

void FireDelayed(GameEntity& self) { G_FireTargets(self, self.activator); }

// There is one think and one stored activator, so a second use during the wait replaces the first.
// With a wait of 2 seconds and uses at 0 and 1.5, the targets fire once, at 3.5 seconds, for the
// second activator, if `random` is 0.
void UseDelay(GameEntity& self, GameEntity*, GameEntity* activator) {
    self.activator = activator;
    self.ThinkAt(G_TimeAfterWait(self), FireDelayed);
}

void UseRelay(GameEntity& self, GameEntity*, GameEntity* activator) {
    if (!G_PassesTeamFilter(self, activator)) return;
    if (!(self.spawnflags & kRelayPicksOne)) return G_FireTargets(self, activator);
    // The one chosen target is used directly, with the relay as the user; the other targets of
    // that name are left alone.
    if (GameEntity* target = G_PickTarget(self.target)) G_UseEntity(*target, &self, activator);
}

void UseSpeaker(GameEntity& self, GameEntity*, GameEntity* activator) {
    if (self.spawnflags & (kSpeakerLoopsOn | kSpeakerLoopsOff)) {
        // For a looping speaker a use is a switch: a loop sound of 0 means silence, and the index
        // kept in `noiseSound` brings it back.
        self.state.loopSound = self.state.loopSound ? 0 : self.noiseSound;
    } else if ((self.spawnflags & kSpeakerOnActivator) && activator) {
        // This needs an activator to carry the event. Without one the speaker plays the sound
        // itself, in the branch below.
        G_AddEvent(*activator, EV_GENERAL_SOUND, self.noiseSound);
    } else {
        G_AddEvent(self, self.spawnflags & kSpeakerGlobal ? EV_GLOBAL_SOUND : EV_GENERAL_SOUND, self.noiseSound);
    }
}

void UsePrint(GameEntity& self, GameEntity*, GameEntity* activator) {
    const char* message = self.message ? self.message : "";
    // The text comes from the map, so it is passed as an argument and not as the format; a percent
    // sign in it is then plain text. If the activator is no player, the message goes on to the
    // team test below.
    if ((self.spawnflags & kPrintToActivator) && activator && activator->client) {
        return G_SendCenterPrint(activator->Number(), "%s", message);
    }
    // No team bit means everybody. With spawnflags 3 both teams get the message, but a spectator,
    // whose own bit is 0, does not; with spawnflags 0 or an unmet 4, all connected clients do.
    const int teams = self.spawnflags & (kPrintToRed | kPrintToBlue);
    for (const GameClient& client : G_ConnectedClients()) {
        const int team = client.currentTeam == kTeamRed    ? kPrintToRed
                         : client.currentTeam == kTeamBlue ? kPrintToBlue
                                                           : 0;
        if (teams == 0 || (teams & team)) G_SendCenterPrint(client.Number(), "%s", message);
    }
}

// One pulse aims, traces, hurts what the beam meets and schedules the next pulse. At 100 ms apart,
// the default damage of 1 comes to about 10 a second.
void PulseLaser(GameEntity& laser) {
    const Vec3 origin = laser.state.origin;
    // It follows a target that moves, as a shooter does.
    if (const GameEntity* aim = laser.enemy) {
        // The aim is the middle of the target's box, not its origin. A box from -24 to 32 in
        // height, for example, is hit 4 units above the origin.
        laser.travelDir = Normalized(aim->currentOrigin + Bounds{aim->mins, aim->maxs}.Center() - origin);
    }
    const TraceResult beam = G_SysSweepPoint(origin, origin + laser.travelDir * kLaserRange, laser.Number(), kMaskShot);
    G_ApplyDamage(gameEntities[beam.entityNum], {.inflictor = &laser,
                                                 .attacker = laser.activator,
                                                 .direction = laser.travelDir,
                                                 .point = beam.endPos,
                                                 .damage = laser.dmg,
                                                 .flags = kDamageNoKnockback,
                                                 .means = MOD_TARGET_LASER});
    // The beam entity carries both its ends: the start in `origin`, the end here. It has to be
    // updated before the link below.
    laser.state.origin2 = beam.endPos;
    laser.ThinkAt(G_LevelTimePlus(kLaserPulseMsec), PulseLaser);
    G_SysWorldLink(laser);
}

// The pending think is the on state, so no separate flag has to be kept in step. StartLaser calls
// this from a think of its own, which switches the laser on only if the think time has been
// cleared before that think runs.
void ToggleLaser(GameEntity& laser, GameEntity*, GameEntity* activator) {
    // The pulses name the activator as the attacker, so a laser that nobody switched on stands in
    // for one.
    laser.activator = activator ? activator : &laser;
    if (laser.thinkTime <= 0) return PulseLaser(laser);
    laser.thinkTime = 0;
    G_SysWorldUnlink(laser);
}

void StartLaser(GameEntity& laser) {
    laser.state.eType = ET_BEAM;
    laser.useAction = ToggleLaser;
    if (laser.dmg == 0) laser.dmg = 1;
    if (laser.target) {
        // Takes the first entity of that name, where a shooter picks among them; the pulses then
        // follow this one for good.
        laser.enemy = G_FindEntityByField(nullptr, &GameEntity::targetname, laser.target);
        if (!laser.enemy) {
            G_ConsolePrintf("%s at %s: %s is a bad target\n", laser.classname, G_VectorText(laser.state.origin),
                            laser.target);
        }
    } else {
        laser.travelDir = G_AnglesToMoveDir(laser.state.angles);
    }
    if (laser.spawnflags & kLaserStartsOn) ToggleLaser(laser, nullptr, nullptr);
}

/// A map can only store a number, so a cvar that holds other text, perhaps an operator's script, is not for it.
bool MapMaySet(const char* name) {
    // Matches the word anywhere in the name, so that variants with a prefix or suffix are refused
    // too. The list below is compared by whole names.
    if (B_FindNoCase(name, "password") != std::string_view::npos) return false;
    for (const std::string_view guarded : kGuardedCvars) {
        if (B_SameTextNoCase(name, guarded)) return false;
    }
    const EngineText present = G_SysCvarText(name);
    size_t numberLength = 0;
    B_TextToFloat(present, &numberLength);
    // A cvar that is empty may be set, and so may one holding "20"; one holding "exec" has no
    // number at its start and is refused.
    return present.empty() || numberLength > 0;
}

void G_UseCvarTarget(GameEntity& self, GameEntity*, GameEntity*) {
    if (self.cvarName[0] == '\0') return;
    // Checked at each use and not once at spawn, because the text the cvar holds can change while
    // the map runs.
    if (!MapMaySet(self.cvarName)) return G_ConsolePrintf("WARNING: target_cvar may not set %s\n", self.cvarName);
    G_SysCvarAssign(self.cvarName, B_FormatTemp("%f", self.cvarValue));
}

}  // namespace

void SP_target_delay(GameEntity& entity) {
    // "delay" wins if the map gives both keys. A value of 0, whether written or missing, becomes
    // one second.
    entity.wait = G_SpawnKeyFloat(G_HasSpawnKey("delay") ? "delay" : "wait");
    if (entity.wait == 0) entity.wait = 1;
    entity.useAction = UseDelay;
}

void SP_target_relay(GameEntity& entity) { entity.useAction = UseRelay; }
void SP_target_print(GameEntity& entity) { entity.useAction = UsePrint; }
void SP_target_laser(GameEntity& entity) { entity.ThinkAt(G_LevelTimePlus(kMapSettlingMsec), StartLaser); }

void SP_target_speaker(GameEntity& entity) {
    if (!G_HasSpawnKey("noise")) {
        G_RaiseError("target_speaker without a noise key at %s", G_VectorText(entity.state.origin));
    }
    const char* noise = G_SpawnKeyText("noise");
    // Such a name stands for a sound of the player's own model.
    if (noise[0] == '*') entity.spawnflags |= kSpeakerOnActivator;
    char name[kMaxGamePath];
    // The extension is added only when it is absent: "world/drip" becomes "world/drip.wav", while
    // "world/drip.wav" stays as it is.
    B_Format(name, "%s%s", noise, std::string_view(noise).find(".wav") == std::string_view::npos ? ".wav" : "");
    entity.noiseSound = G_SoundConfigIndex(name);

    // The clients repeat the sound by themselves, from the wait and its spread.
    entity.state.eType = ET_SPEAKER;
    entity.state.eventParm = entity.noiseSound;
    // `frame` and `clientNum` are used here as carriers for two times in tenths of a second: a
    // wait of 2.5 is sent as 25.
    entity.state.frame = B_FloatToInt(entity.wait * kTenthsPerSecond);
    entity.state.clientNum = B_FloatToInt(entity.random * kTenthsPerSecond);
    if (entity.spawnflags & kSpeakerLoopsOn) entity.state.loopSound = entity.noiseSound;
    if (entity.spawnflags & kSpeakerGlobal) entity.serverFlags |= kSendBroadcast;
    entity.useAction = UseSpeaker;
    G_SysWorldLink(entity);
}

void SP_target_cvar(GameEntity& entity) {
    entity.cvarName = G_CopySpawnText(G_SpawnKeyText("cvar"));
    entity.cvarValue = G_SpawnKeyFloat("cvarValue", -1);
    entity.useAction = G_UseCvarTarget;
}
