/*
 * Turns entity events into what a bot knows. SenseWorld passes in each entity of the snapshot and
 * then the bot's own state, and BotProcessEvents drops an event that this bot has already handled
 * for that entity. Noises only mark their client in heardClients; the other events go to handlers
 * that update flag states, kill and death records, avoided items and the long-term goal's timer.
 * All of this is kept per bot except lastTeleport, a single record that every bot overwrites and
 * shares.
 */
#include "abi/game/events.h"
#include "abi/game/configstrings.h"
#include "base/text/text.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/perception/deathmatch.h"
#include "game/server/entities/entity.h"
#include "game/server/module/bot_calls.h"
#include "game/server/module/engine_calls.h"

// What a bot learns from the events of the entities it sees.

namespace {

constexpr int kHighestSoundIndex = 255;
constexpr char kFallingSound[] = "*falling1.wav";
constexpr char kKamikazeRespawnSound[] = "sound/items/kamikazerespawn.wav";
constexpr char kPowerupRespawnSound[] = "sound/items/poweruprespawn.wav";
constexpr const char* kRespawningPowerups[] = {"Quad Damage", "Regeneration", "Battle Suit", "Speed", "Invisibility"};

BotTeleportSighting lastTeleport;

bool IsHeardEvent(int event) {
    // Relies on the order of the event numbers: an event inserted between these two bounds becomes
    // a heard noise and no longer reaches the switch in BotProcessEvents.
    return (event >= EV_FOOTSTEP && event <= EV_CHANGE_WEAPON) || event == EV_FIRE_WEAPON || event == EV_TAUNT;
}

/// The sound that an event parameter names, or null when the parameter is out of range.
bool SoundOfEvent(const char* eventName, int parameter, EngineText& sound) {
    if (parameter > kHighestSoundIndex) {
        BotPrintTyped(kBotPrintError, "%s: eventParm (%d) out of range\n", eventName, parameter);
        return false;
    }
    // The parameter is an offset: 5 reads the entry five places after kConfigSounds.
    sound = G_SysFetchConfigstring(kConfigSounds + parameter);
    return true;
}

void HearGeneralSound(BotState& bot, const entityState& state) {
    // Only the bot's own sounds matter here, since the falling sound tells it to save itself with
    // its teleporter.
    if (state.number != bot.client) return;
    EngineText sound;
    if (!SoundOfEvent("EV_GENERAL_SOUND", state.eventParm, sound)) return;
    if (B_SameText(sound, kFallingSound) && bot.inventory[kInvTeleporter] > 0) G_SysBotInputUse(bot.client);
}

void HearGlobalSound(BotState& bot, const entityState& state) {
    EngineText sound;
    if (!SoundOfEvent("EV_GLOBAL_SOUND", state.eventParm, sound)) return;
    if (B_SameText(sound, kKamikazeRespawnSound)) {
        BotStopAvoidingItem(bot, "Kamikaze");
    } else if (B_SameText(sound, kPowerupRespawnSound)) {
        for (const char* item : kRespawningPowerups) BotStopAvoidingItem(bot, item);
        // Ends the long-term goal's time, as a failed move does, so that a returned powerup can
        // compete for the next choice.
        bot.ltgTime = 0;
    }
}

void HearTeamSoundInCaptureTheFlag(BotState& bot, int sound) {
    switch (sound) {
        case kTeamSoundRedCaptured:
        // A capture by either side puts both flags back at their stands.
        case kTeamSoundBlueCaptured: bot.redFlagStatus = bot.blueFlagStatus = kBotFlagAtStand; break;
        case kTeamSoundBlueFlagReturned: bot.blueFlagStatus = kBotFlagAtStand; break;
        case kTeamSoundRedFlagReturned: bot.redFlagStatus = kBotFlagAtStand; break;
        case kTeamSoundBlueFlagTaken: bot.blueFlagStatus = kBotFlagTaken; break;
        case kTeamSoundRedFlagTaken: bot.redFlagStatus = kBotFlagTaken; break;
        // Returning here skips the line below, so sounds that say nothing about a flag do not
        // report a change.
        default: return;
    }
    bot.flagStatusChanged = true;
}

void HearTeamSoundInOneFlag(BotState& bot, int sound) {
    const int team = BotTeamOf(bot);
    switch (sound) {
        case kTeamSoundRedCaptured:
        case kTeamSoundBlueCaptured:
        case kTeamSoundBlueFlagReturned:
        case kTeamSoundRedFlagReturned: bot.neutralFlagStatus = kBotFlagAtStand; break;
        case kTeamSoundBlueFlagTaken:
            // The same sound means different things to the two sides: when the blue flag is taken,
            // a red bot notes that the enemy holds the neutral flag, while a blue bot notes it as
            // taken. The red sound mirrors this.
            bot.neutralFlagStatus = team == kTeamRed ? kBotFlagHeldByEnemy : kBotFlagTaken;
            break;
        case kTeamSoundRedFlagTaken:
            bot.neutralFlagStatus = team == kTeamBlue ? kBotFlagHeldByEnemy : kBotFlagTaken;
            break;
        default: return;
    }
    bot.flagStatusChanged = true;
}

void HearTeamSound(BotState& bot, int sound) {
    if (BotGameType() == kGameCaptureTheFlag) HearTeamSoundInCaptureTheFlag(bot, sound);
    if (BotGameType() == kGameOneFlag) HearTeamSoundInOneFlag(bot, sound);
}

bool IsWorldOrNobody(int entity) { return entity == kEntityNone || entity == kEntityWorld; }

void ReadObituary(BotState& bot, const entityState& state) {
    const int target = state.otherEntityNum;
    const int attacker = state.otherEntityNum2;
    const int means = state.eventParm;
    if (target == bot.client) {
        bot.botDeathType = means;
        bot.lastKilledBy = attacker;
        // Deaths without a killer count as suicide too: a fall credited to the world sets this
        // just as a bot's own rocket does.
        bot.botSuicide = attacker == target || IsWorldOrNobody(attacker);
        ++bot.numDeaths;
    }
    if (attacker == bot.client) {
        bot.enemyDeathType = means;
        bot.lastKilledPlayer = target;
        ++bot.numKills;
        // Starts the window in which JustKilled lets the long-term node make a gesture.
        bot.killedEnemyTime = floatTime;
    }
    if (attacker == bot.enemy && attacker == target) bot.enemySuicide = true;
    // The number must be checked before it indexes gameEntities.
    if (BotGameType() == kGameOneFlag && IsEntityNumber(target)) {
        const GameEntity& victim = gameEntities[target];
        // Reads the victim's live entity, not the obituary, which carries no powerups of the
        // victim here; the flag bit must still be set when the event is handled.
        if ((victim.state.powerups & PowerupBit(kPowerupNeutralFlag)) && !BotOnSameTeam(bot, target)) {
            bot.neutralFlagStatus = kBotFlagDroppedByEnemy;
            bot.flagStatusChanged = true;
        }
    }
}

int EventOf(const entityState& state) {
    // Entities that exist only to carry an event hold its number in their type: ET_EVENT_BASE +
    // EV_OBITUARY yields EV_OBITUARY. Others keep it in their event field.
    const int event = state.eType > ET_EVENT_BASE ? state.eType - ET_EVENT_BASE : state.event;
    return EventNumber(event);
}

}  // namespace

const BotTeleportSighting& BotLastTeleport() { return lastTeleport; }

void BotProcessEvents(BotState& bot, const entityState& state) {
    if (!IsEntityNumber(state.number)) return;
    // A reference into the bot's own table, so the assignment below marks the event as handled for
    // this bot alone. If an entity's event began at 5000, later snapshots that still show 5000 are
    // skipped, and one at 5200 is handled.
    int& handledTime = bot.entityEventTime[state.number];
    const int eventTime = gameEntities[state.number].eventStartedAt;
    if (handledTime == eventTime) return;
    handledTime = eventTime;

    const int event = EventOf(state);
    if (IsHeardEvent(event)) {
        // The bot ignores its own noise, and the range check keeps the shift within the mask.
        // Client 3 sets the bit of value 8, and bits from several events add up until
        // BotDeathmatchAI clears them.
        if (state.clientNum != bot.client && state.clientNum >= 0 && state.clientNum < kHeardClients)
            bot.heardClients |= 1 << state.clientNum;
        return;
    }
    switch (event) {
        case EV_PLAYER_TELEPORT_IN: lastTeleport = {state.origin, floatTime}; break;
        case EV_GENERAL_SOUND: HearGeneralSound(bot, state); break;
        case EV_GLOBAL_SOUND: HearGlobalSound(bot, state); break;
        case EV_GLOBAL_TEAM_SOUND: HearTeamSound(bot, state.eventParm); break;
        case EV_OBITUARY: ReadObituary(bot, state); break;
        default: break;
    }
}
