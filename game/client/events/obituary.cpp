/*
 * Tells the player who died and how, on the console, in the frag feed and in messages on the
 * screen. CG_Obituary reads victim, killer and means from the event, then asks TextWithoutKiller
 * whether the death needs no killer. If so, ReportWithoutKiller ends the matter; otherwise the
 * killer may be congratulated, a spectator may be set to follow, and ReportKill names both
 * players. The wording comes from tables searched by means of death, with a plain row for means
 * that have none.
 */
#include "abi/game/means_of_death.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/client/events/announcer.h"
#include "game/client/events/handlers.h"
#include "game/client/hud/hud.h"
#include "game/client/module/engine_calls.h"
#include "game/client/overlays/frag_feed.h"
#include "game/client/overlays/markers.h"
#include "game/client/settings/cvars.h"
#include "game/client/weapons/weapon_media.h"

namespace {

/// How a death with a killer is told: "<victim> <verb> <killer><suffix>".
struct KillText {
    // The key that RowFor searches by; the first row with it wins.
    MeansOfDeath means;
    Weapon weapon;  ///< Whose icon the frag feed shows.
    const char* verb;
    const char* suffix = "";
};

// A rocket's splash reads "<victim> almost dodged <killer>'s rocket". Means that share a weapon
// need a row each, even where the words are the same.
constexpr KillText kKillTexts[] = {
    {MOD_SHOTGUN, kWeaponShotgun, "was gunned down by"},
    {MOD_GAUNTLET, kWeaponGauntlet, "was pummeled by"},
    {MOD_MACHINEGUN, kWeaponMachineGun, "was machinegunned by"},
    {MOD_GRENADE, kWeaponGrenadeLauncher, "ate", "'s grenade"},
    {MOD_GRENADE_SPLASH, kWeaponGrenadeLauncher, "was shredded by", "'s shrapnel"},
    {MOD_ROCKET, kWeaponRocketLauncher, "ate", "'s rocket"},
    {MOD_ROCKET_SPLASH, kWeaponRocketLauncher, "almost dodged", "'s rocket"},
    {MOD_PLASMA, kWeaponPlasma, "was melted by", "'s plasmagun"},
    {MOD_PLASMA_SPLASH, kWeaponPlasma, "was melted by", "'s plasmagun"},
    {MOD_RAILGUN, kWeaponRailgun, "was railed by"},
    {MOD_RAILGUN_HEADSHOT, kWeaponRailgun, "was railed by"},
    {MOD_LIGHTNING, kWeaponLightning, "was electrocuted by"},
    {MOD_LIGHTNING_DISCHARGE, kWeaponLightning, "was discharged by"},
    {MOD_VOZ, kWeaponVoz, "was blasted by", "'s VOZ"},
    {MOD_VOZ_SPLASH, kWeaponVoz, "was blasted by", "'s VOZ"},
    {MOD_NAIL, kWeaponNailgun, "was nailed by"},
    {MOD_CHAINGUN, kWeaponChaingun, "got lead poisoning from", "'s Chaingun"},
    {MOD_PROXIMITY_MINE, kWeaponProxLauncher, "was too close to", "'s Prox Mine"},
    {MOD_GRAPPLE, kWeaponHook, "was caught by"},
    {MOD_HMG, kWeaponHeavyMachineGun, "was ripped up by", "'s HMG"},
    {MOD_TELEFRAG, kWeaponNone, "tried to invade", "'s personal space"},
    {MOD_KAMIKAZE, kWeaponNone, "falls to", "'s Kamikaze blast"},
    {MOD_JUICED, kWeaponNone, "was juiced by"},
    {MOD_THAW, kWeaponNone, "was thawed by"},
};
// Also gives the icon for means without a row: kWeaponNone leads to the general frag icon.
constexpr KillText kPlainKill = {MOD_UNKNOWN, kWeaponNone, "was killed by"};

/// A death that is nobody's doing.
struct AccidentText {
    MeansOfDeath means;
    const char* text;
};

// These texts apply even when the event names another player as the killer, who then gets no
// mention or credit.
constexpr AccidentText kAccidentTexts[] = {
    {MOD_WATER, "sank like a rock"},
    {MOD_SLIME, "melted"},
    {MOD_LAVA, "does a back flip into the lava"},
    {MOD_CRUSH, "was squished"},
    {MOD_FALLING, "cratered"},
    {MOD_SUICIDE, "suicides"},
    {MOD_TARGET_LASER, "saw the light"},
    {MOD_TRIGGER_HURT, "was in the wrong place"},
    {MOD_SWITCHTEAM, "switched teams"},
};

/// A death by one's own hand.
struct SuicideText {
    MeansOfDeath means;
    const char* byGender[3];  ///< Only the first, when it fits all.
};

// Means that are missing here, MOD_SUICIDE among them, use the plain row when killer and victim
// are the same.
constexpr SuicideText kSuicideTexts[] = {
    {MOD_GRENADE_SPLASH, {"tripped on his own grenade", "tripped on her own grenade", "tripped on its own grenade"}},
    {MOD_ROCKET_SPLASH, {"blew himself up", "blew herself up", "blew itself up"}},
    {MOD_PLASMA_SPLASH, {"melted himself", "melted herself", "melted itself"}},
    {MOD_VOZ_SPLASH, {"should have used a smaller gun"}},
    {MOD_PROXIMITY_MINE, {"found his prox mine", "found her prox mine", "found it's prox mine"}},
    {MOD_KAMIKAZE, {"goes out with a bang"}},
    {MOD_LIGHTNING_DISCHARGE, {"discharged himself", "discharged herself", "discharged itself"}},
};
constexpr SuicideText kPlainSuicide = {MOD_UNKNOWN, {"killed himself", "killed herself", "killed itself"}};

// Returns a copy of the row, so a caller may pass a temporary such as {} as the fallback.
template <typename Row, size_t Count>
constexpr Row RowFor(int means, const Row (&table)[Count], const Row& otherwise) {
    for (const Row& row : table) {
        if (row.means == means) return row;
    }
    return otherwise;
}

/// A player's name as a message quotes it, with the colour put back to white.
struct QuotedName {
    explicit QuotedName(int clientNum) {
        // Cuts the name to 29 characters. With the two for the colour and the closing zero that
        // makes 32 at most, which fits the 40 of the buffer.
        B_Format(text, "%.29s^7", Info_ValueForKey(CG_PlayerConfigString(clientNum), "n"));
    }

    char text[40];
};

struct Death {
    int victim;
    int killer;  ///< A client, or kEntityWorld.
    int means;
};

ShaderHandle IconOf(int means) {
    // Thawing is asked first, because its row in the kill table has no weapon and would give the
    // frag icon.
    if (means == MOD_THAW) return cgs.media.thawIcon;
    const Weapon weapon = RowFor(means, kKillTexts, kPlainKill).weapon;
    if (weapon == kWeaponNone) return cgs.media.fragIcon;
    // The weapon's media must be loaded before its icon is read, as the victim may have met a
    // weapon not yet seen in this match.
    CG_LoadWeaponMedia(weapon);
    return weaponInfos[weapon].gunIcon;
}

/// Null when somebody else is to blame.
const char* TextWithoutKiller(const Death& death) {
    // Switching teams is kept out, so that it finds "switched teams" among the accidents instead
    // of "killed himself".
    if (death.killer == death.victim && death.means != MOD_SWITCHTEAM) {
        const SuicideText row = RowFor(death.means, kSuicideTexts, kPlainSuicide);
        // The gender is an index into the three texts. Where a row has just one, the other two are
        // null and the first is used.
        const char* text = row.byGender[cgs.clients[death.victim].gender];
        return text ? text : row.byGender[0];
    }
    if (death.means == MOD_THAW && death.killer == kEntityWorld) return "was auto-thawed";
    // Without a matching row the empty fallback gives null, which sends the caller on to the part
    // that deals with a killer.
    return RowFor(death.means, kAccidentTexts, {}).text;
}

const char* FragMessage(const Death& death, const char* victim) {
    // These game types show neither a place nor a team warning.
    if (cgs.gameType == kGameRace || cgs.gameType == kGameRedRover) return B_FormatTemp("You fragged %s.", victim);
    if (!CG_IsTeamGame()) {
        const auto& standing = cg.snap->player.persistant;
        // The rank counts from 0 and CG_PlaceText from 1: rank 1 with 14 points gives "2nd place
        // with 14".
        return B_FormatTemp("You fragged %s\n%s place with %i.", victim, CG_PlaceText(standing[kPersistRank] + 1),
                            standing[kPersistScore]);
    }
    const bool freezing = cgs.gameType == kGameFreezeTag;
    // A thaw is a rescue, so it is answered before the check for teammates, which would scold the
    // player.
    if (freezing && death.means == MOD_THAW) return B_FormatTemp("You thawed %s.", victim);
    const char* verb = freezing ? "froze" : "fragged";
    if (CG_ViewedTeam() != cgs.clients[death.victim].team) return B_FormatTemp("You %s %s.", verb, victim);
    // A telefrag of a teammate is told without the warning, as it does not come from careless
    // fire.
    const char* warning = death.means == MOD_TELEFRAG ? "" : "\n\n^1Watch your fire!^7";
    return B_FormatTemp("You %s %s, your teammate.%s", verb, victim, warning);
}

void CongratulateKiller(const Death& death, const char* victim) {
    constexpr int kMessageY = 90;
    constexpr float kMessageScale = 0.3f;
    // Asks for the viewed client, so someone who follows the killer sees the message too.
    if (death.killer != CG_ViewedClient() || !cg_drawFragMessages.integer || cg_cameraOrbit.integer) return;
    CG_ShowAnnouncement(FragMessage(death, victim), kMessageY, kMessageScale);
}

void ArrangeToFollowKiller(const Death& death) {
    constexpr int kDelay = 400;
    // Only for a spectator who is already following somebody, and only if the setting asks for it.
    if (!cg_followKiller.integer || !CG_IsFollowing() || !(cg.snap->player.eFlags & kEntitySpectator)) return;
    if (death.victim != CG_ViewedClient() || !IsClientNumber(death.killer)) return;
    // Only notes the switch, 400 ms ahead; the view does not change here. A further death of the
    // followed player overwrites the note.
    cg.followKillerTime = cg.time + kDelay;
    cg.followKillerClient = death.killer;
}

void ReportWithoutKiller(const Death& death, FragFeedName victim, const char* text) {
    CG_ConsolePrintf("%s %s.\n", victim.name, text);
    // An empty name without a team stands in the killer's place.
    CG_PushFragFeed(victim, {"", kTeamFree}, IconOf(death.means));
}

void ReportKill(const Death& death, FragFeedName victim) {
    const QuotedName killer(death.killer);
    const ShaderHandle icon = IconOf(death.means);
    // Kept for the HUD when the viewed player is the victim, including one who is being followed.
    if (death.victim == CG_ViewedClient()) {
        B_strncpyz(cg.killerName, killer.text);
        cg.killerIcon = icon;
    }
    CG_PushFragFeed(victim, {killer.text, cgs.clients[death.killer].team}, icon);
    const KillText text = RowFor(death.means, kKillTexts, kPlainKill);
    // Both names end by resetting the colour, so the verb and the suffix stay white whatever
    // colours the players use.
    CG_ConsolePrintf("%s %s %s%s\n", victim.name, text.verb, killer.text, text.suffix);
}

}  // namespace

void CG_Obituary(const ClientEntity& event) {
    const entityState& state = event.current;
    const Death death = {.victim = state.otherEntityNum,
                         .killer = IsClientNumber(state.otherEntityNum2) ? state.otherEntityNum2 : kEntityWorld,
                         .means = state.eventParm};
    if (!IsClientNumber(death.victim)) CG_Abort("CG_Obituary: target out of range");
    // Done before any return below, so that after an accident the name of an earlier killer does
    // not linger.
    if (death.victim == cg.clientNum) cg.killerName[0] = '\0';
    // A victim whose player string is empty has no name to show, so the death goes unreported.
    if (!CG_PlayerConfigString(death.victim)[0]) return;
    CG_AddDeadTeammateMarker(event);

    const QuotedName name(death.victim);
    const FragFeedName victim = {name.text, cgs.clients[death.victim].team};
    // Suicides and accidents end here, before anyone can be congratulated or followed.
    if (const char* text = TextWithoutKiller(death)) return ReportWithoutKiller(death, victim, text);
    CongratulateKiller(death, name.text);
    ArrangeToFollowKiller(death);
    // A killer without a player string cannot be named, so the death is told as "died" with the
    // icon for its means.
    if (!CG_PlayerConfigString(death.killer)[0]) return ReportWithoutKiller(death, victim, "died");
    ReportKill(death, victim);
}
