#pragma once

#include <cstdlib>

#include "abi/bot/area_tables.h"
#include "abi/bot/botlib_error.h"
#include "base/compiler.h"
#include "base/text/path.h"
#include "engine/botlib/support/memory.h"

/// The area world of the current map. Whoever fills a table has checked every number in it that points into another,
/// so readers need to check only what their own callers hand them.
struct AasWorld : AasTables<BotArray> {
    bool loaded = false;       ///< The file has been read.
    bool initialized = false;  ///< Links, clusters and routing are ready.
    bool needsSaving = false;  ///< Something was built during this load.

    float time = 0;  ///< The library's clock, in seconds.
    int frameCount = 0;

    char fileName[kMaxGamePath] = "";
    char mapName[kMaxGamePath] = "";
    int32_t mapChecksum = 0;

    /// Whether the number is that of a real area, which 0 is not.
    bool IsArea(int area) const { return area > 0 && area < areas.size(); }

    /// Signed face numbers.
    std::span<const int32_t> FacesOf(int area) const {
        return faceIndex.Slice(areas[area].firstFace, areas[area].faceCount);
    }
    /// Signed edge numbers.
    std::span<const int32_t> EdgesOf(const AasFace& face) const {
        return edgeIndex.Slice(face.firstEdge, face.edgeCount);
    }
    const AasFace& Face(int signedFace) const { return faces[std::abs(signedFace)]; }
    /// The face's plane, turned to look into the area that holds the face with this sign.
    const AasPlane& InwardPlane(int signedFace) const { return planes[Face(signedFace).plane ^ (signedFace < 0)]; }
    /// The face's own number for an edge, with its sign; 0 when it does not have that edge.
    int FindEdge(const AasFace& face, int signedEdge) const {
        for (const int edge : EdgesOf(face)) {
            if (std::abs(edge) == std::abs(signedEdge)) return edge;
        }
        return 0;
    }
    /// The two ends of an edge, in the direction that its sign gives.
    Vec3 EdgeStart(int signedEdge) const { return vertices[edges[std::abs(signedEdge)].vertices[signedEdge < 0]]; }
    Vec3 EdgeEnd(int signedEdge) const { return vertices[edges[std::abs(signedEdge)].vertices[signedEdge >= 0]]; }
    Vec3 EdgeMiddle(int signedEdge) const { return (EdgeStart(signedEdge) + EdgeEnd(signedEdge)) * 0.5f; }

    std::span<const AasReachability> LinksOf(int area) const {
        return reachabilities.Slice(areaSettings[area].firstReachability, areaSettings[area].reachabilityCount);
    }
    /// Portal numbers.
    std::span<const int32_t> PortalsOf(int cluster) const {
        return portalIndex.Slice(clusters[cluster].firstPortal, clusters[cluster].portalCount);
    }
};

inline Immortal<AasWorld> aasWorld;

inline int AAS_DataReady() { return aasWorld->initialized; }
inline bool AAS_WorldLoaded() { return aasWorld->loaded; }
/// The time that the last frame was started with.
inline float AAS_ClockSeconds() { return aasWorld->time; }

// Tests of an area that exists.
inline bool AAS_AreaHasContents(int area, int contents) { return aasWorld->areaSettings[area].contents & contents; }
inline bool AAS_AreaHasFlag(int area, int flags) { return aasWorld->areaSettings[area].flags & flags; }
inline bool AAS_AreaCrouchOnly(int area) { return !(aasWorld->areaSettings[area].presenceType & AAS_PRESENCE_NORMAL); }
inline bool AAS_AreaNoEntry(int area) { return AAS_AreaHasContents(area, AAS_CONTENTS_DONOTENTER); }
inline bool AAS_AreaHasJumpPad(int area) { return AAS_AreaHasContents(area, AAS_CONTENTS_JUMPPAD); }
inline bool AAS_AreaIsPortal(int area) { return AAS_AreaHasContents(area, AAS_CONTENTS_CLUSTERPORTAL); }
inline bool AAS_AreaIsGrounded(int area) { return AAS_AreaHasFlag(area, AAS_AREAFLAG_GROUNDED); }
inline bool AAS_AreaIsLiquid(int area) { return AAS_AreaHasFlag(area, AAS_AREAFLAG_LIQUID); }

/// When the library starts.
BotLibError AAS_PrepareWorld();
/// Replaces the world. Missing links and clusters follow in the next frames. A null name does nothing.
BotLibError AAS_LoadWorldForMap(const char* mapName);
/// Drops the tables and clears the three flags.
void AAS_FreeWorldData();
/// When the library stops.
void AAS_ReleaseWorld();

/// Prints as a fatal message; nothing else happens.
void AAS_ReportWorldError(const char* format, ...) ZARN_PRINTF(1, 2);
