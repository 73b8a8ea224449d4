/*
 * Maps keywords of a shader script to flags, through one constant table and a linear search of it.
 * Each row fills either surfaceFlags or contents and leaves the other 0, so a caller can OR both
 * fields in without asking which one applies. The search hands out a pointer into the table, which
 * stays valid for the whole run.
 */
#pragma once

#include <string_view>

#include "abi/world/contents.h"
#include "base/text/text.h"

/// What a "surfaceParm" line of a shader script adds to its shader.
struct SurfaceParm {
    std::string_view name;
    // Independent of the flag fields: "nonsolid" sets it beside a surface flag, "water" beside a
    // contents flag, and "trans" has contents but leaves it false.
    bool clearsSolid;  ///< For the map builder: a brush of this shader is not solid.
    int32_t surfaceFlags;
    int32_t contents;
};

inline constexpr SurfaceParm kSurfaceParms[] = {
    {"water", true, 0, kContentsWater},
    {"slime", true, 0, kContentsSlime},
    {"lava", true, 0, kContentsLava},
    {"playerclip", true, 0, kContentsPlayerClip},
    {"monsterclip", true, 0, kContentsMonsterClip},
    {"nodrop", true, 0, kContentsNoDrop},
    {"nonsolid", true, kSurfaceNonSolid, 0},
    {"origin", true, 0, kContentsOrigin},
    {"trans", false, 0, kContentsTranslucent},
    {"detail", false, 0, kContentsDetail},
    {"structural", false, 0, kContentsStructural},
    {"areaportal", true, 0, kContentsAreaPortal},
    {"clusterportal", true, 0, kContentsClusterPortal},
    {"donotenter", true, 0, kContentsDoNotEnter},
    {"fog", true, 0, kContentsFog},
    {"sky", false, kSurfaceSky, 0},
    {"lightfilter", false, kSurfaceLightFilter, 0},
    {"alphashadow", false, kSurfaceAlphaShadow, 0},
    {"hint", false, kSurfaceHint, 0},
    {"slick", false, kSurfaceSlick, 0},
    {"noimpact", false, kSurfaceNoImpact, 0},
    {"nomarks", false, kSurfaceNoMarks, 0},
    {"ladder", false, kSurfaceLadder, 0},
    {"nodamage", false, kSurfaceNoDamage, 0},
    {"metalsteps", false, kSurfaceMetalSteps, 0},
    {"flesh", false, kSurfaceFlesh, 0},
    {"nosteps", false, kSurfaceNoSteps, 0},
    {"nodraw", false, kSurfaceNoDraw, 0},
    {"pointlight", false, kSurfacePointLight, 0},
    {"nolightmap", false, kSurfaceNoLightmap, 0},
    {"nodlight", false, kSurfaceNoDynamicLight, 0},
    {"dust", false, kSurfaceDust, 0},
};

/// Ignores case; null for an unknown name.
inline const SurfaceParm* FindSurfaceParm(std::string_view name) {
    for (const SurfaceParm& parm : kSurfaceParms) {
        // No name occurs twice in the table, so the first match is the only one: "WATER" gives the
        // "water" row.
        if (B_SameTextNoCase(parm.name, name)) return &parm;
    }
    return nullptr;
}
