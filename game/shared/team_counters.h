/*
 * Numbers the per-team counters and fixes the order in which the scoreboard commands list them.
 * The enumerators serve as ids, while the two tables give the order of the listing, which need not
 * follow the numbers. The deathmatch table takes the first 14 counters in enum order; the
 * objective table takes all 17 and moves some of them. Whatever reads a scoreboard must walk the
 * same order as its writer, since a changed entry shifts the meaning of the values after it.
 */
#pragma once

/// What the server counts for each team and sends with the team scoreboards.
enum TeamCounter : int {
    kTeamRedArmors,
    kTeamYellowArmors,
    kTeamGreenArmors,
    kTeamMegaHealths,
    kTeamQuads,
    kTeamBattleSuits,
    kTeamHastes,
    kTeamInvisibilities,
    kTeamRegenerations,
    // The seconds put regeneration before haste and invisibility, the pickups above put it after
    // them. No single offset therefore leads from a pickup counter to its seconds: it is 5 for
    // quads, 6 for hastes and 3 for regenerations.
    kTeamQuadSeconds,
    kTeamBattleSuitSeconds,
    kTeamRegenerationSeconds,
    kTeamHasteSeconds,
    kTeamInvisibilitySeconds,
    // From here on the counters appear only in the objective table, which puts flag pickups and
    // medkits before the seconds and flag seconds last.
    kTeamFlagPickups,
    kTeamMedkits,
    kTeamFlagSeconds,
    // 17, the length of an array indexed by counter; it must stay last.
    kTeamCounterCount,
};

/// The order in which "scores_tdm" and "scores_ft" list a team's counters.
inline constexpr TeamCounter kDeathmatchBoardCounters[] = {kTeamRedArmors,
                                                           kTeamYellowArmors,
                                                           kTeamGreenArmors,
                                                           kTeamMegaHealths,
                                                           kTeamQuads,
                                                           kTeamBattleSuits,
                                                           kTeamHastes,
                                                           kTeamInvisibilities,
                                                           kTeamRegenerations,
                                                           kTeamQuadSeconds,
                                                           kTeamBattleSuitSeconds,
                                                           kTeamRegenerationSeconds,
                                                           kTeamHasteSeconds,
                                                           kTeamInvisibilitySeconds};

/// The order in which "scores_ctf" lists them.
inline constexpr TeamCounter kObjectiveBoardCounters[] = {kTeamRedArmors,
                                                          kTeamYellowArmors,
                                                          kTeamGreenArmors,
                                                          kTeamMegaHealths,
                                                          kTeamQuads,
                                                          kTeamBattleSuits,
                                                          kTeamHastes,
                                                          kTeamInvisibilities,
                                                          kTeamRegenerations,
                                                          kTeamFlagPickups,
                                                          kTeamMedkits,
                                                          kTeamQuadSeconds,
                                                          kTeamBattleSuitSeconds,
                                                          kTeamRegenerationSeconds,
                                                          kTeamHasteSeconds,
                                                          kTeamInvisibilitySeconds,
                                                          kTeamFlagSeconds};
