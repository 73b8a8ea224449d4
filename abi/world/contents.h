#pragma once

#include <cstdint>

// What fills a brush or an entity. A sweep is stopped by whatever shares a bit with its mask.
constexpr int32_t kContentsSolid = 0x1;
constexpr int32_t kContentsLava = 0x8;
constexpr int32_t kContentsSlime = 0x10;
constexpr int32_t kContentsWater = 0x20;
constexpr int32_t kContentsFog = 0x40;
/// Only in a TraceResult: a point swept as a capsule met a body's head.
constexpr int32_t kContentsHeadHit = 0x400;
constexpr int32_t kContentsAreaPortal = 0x8000;
constexpr int32_t kContentsPlayerClip = 0x10000;
constexpr int32_t kContentsMonsterClip = 0x20000;
constexpr int32_t kContentsClusterPortal = 0x100000;
constexpr int32_t kContentsDoNotEnter = 0x200000;
constexpr int32_t kContentsBotClip = 0x400000;
constexpr int32_t kContentsOrigin = 0x1000000;
constexpr int32_t kContentsBody = 0x2000000;
constexpr int32_t kContentsCorpse = 0x4000000;
constexpr int32_t kContentsDetail = 0x8000000;
constexpr int32_t kContentsStructural = 0x10000000;
constexpr int32_t kContentsTranslucent = 0x20000000;
constexpr int32_t kContentsTrigger = 0x40000000;
/// Items and bodies that come to rest here are removed.
constexpr int32_t kContentsNoDrop = INT32_MIN;

constexpr int32_t kMaskAll = -1;
constexpr int32_t kMaskSolid = kContentsSolid;
constexpr int32_t kMaskLiquid = kContentsWater | kContentsLava | kContentsSlime;
constexpr int32_t kMaskOpaque = kContentsSolid | kContentsLava | kContentsSlime;
constexpr int32_t kMaskDeadSolid = kContentsSolid | kContentsPlayerClip;
constexpr int32_t kMaskPlayerSolid = kMaskDeadSolid | kContentsBody;
constexpr int32_t kMaskShot = kContentsSolid | kContentsBody | kContentsCorpse;

// Properties of one side of a brush, or of a drawn surface.
constexpr int32_t kSurfaceNoDamage = 0x1;  ///< Falling onto it does not hurt.
constexpr int32_t kSurfaceSlick = 0x2;
constexpr int32_t kSurfaceSky = 0x4;
constexpr int32_t kSurfaceLadder = 0x8;
constexpr int32_t kSurfaceNoImpact = 0x10;  ///< Shots vanish into it.
constexpr int32_t kSurfaceNoMarks = 0x20;
constexpr int32_t kSurfaceFlesh = 0x40;
constexpr int32_t kSurfaceNoDraw = 0x80;
constexpr int32_t kSurfaceHint = 0x100;
constexpr int32_t kSurfaceSkip = 0x200;
constexpr int32_t kSurfaceNoLightmap = 0x400;
constexpr int32_t kSurfacePointLight = 0x800;
constexpr int32_t kSurfaceMetalSteps = 0x1000;
constexpr int32_t kSurfaceNoSteps = 0x2000;
constexpr int32_t kSurfaceNonSolid = 0x4000;
constexpr int32_t kSurfaceLightFilter = 0x8000;
constexpr int32_t kSurfaceAlphaShadow = 0x10000;
constexpr int32_t kSurfaceNoDynamicLight = 0x20000;
constexpr int32_t kSurfaceDust = 0x40000;
constexpr int32_t kSurfaceSnowSteps = 0x80000;
constexpr int32_t kSurfaceWoodSteps = 0x100000;
constexpr int32_t kSurfaceDamageThrough = 0x200000;  ///< A rocket's splash reaches the other side.
