#pragma once

#include <cstddef>
#include <cstdint>

#include "abi/bot/travel.h"
#include "base/bytes/byte_reader.h"
#include "base/math/bounds.h"

// The navigation file, maps/<name>.aas: the places where a player's origin can be, cut into convex areas.
// Entry 0 of the edges, faces, areas, area settings, reachabilities, nodes, portals and clusters is unused.

constexpr uint32_t kAreaFileIdentifier = B_FourCC("EAAS");
constexpr int32_t kAreaFilePlainVersion = 4;
constexpr int32_t kAreaFileVersion = 5;

/// In version 5, byte i of the header's rest from this offset on is XORed with the low bits of i times the multiplier.
constexpr size_t kAreaHeaderScrambleOffset = 8;
constexpr uint8_t kAreaHeaderScrambleMultiplier = 0xA7;

enum AasLumpIndex {
    kAasLumpPresenceBoxes,
    kAasLumpVertices,
    kAasLumpPlanes,
    kAasLumpEdges,
    kAasLumpEdgeIndex,
    kAasLumpFaces,
    kAasLumpFaceIndex,
    kAasLumpAreas,
    kAasLumpAreaSettings,
    kAasLumpReachabilities,
    kAasLumpNodes,
    kAasLumpPortals,
    kAasLumpPortalIndex,
    kAasLumpClusters,
    kAasLumpCount,
};

struct AasLump {
    int32_t offset;
    int32_t length;  ///< In bytes.
};

struct AasFileHeader {
    uint32_t identifier;
    int32_t version;
    int32_t mapChecksum;  ///< Of the map that the file was built for.
    AasLump lumps[kAasLumpCount];
};
static_assert(sizeof(AasFileHeader) == 124);

/// The boxes of the presence types, about the player's origin.
constexpr Bounds kNormalPresenceBox = {{-15, -15, -24}, {15, 15, 32}};
constexpr Bounds kCrouchPresenceBox = {{-15, -15, -24}, {15, 15, 8}};

struct AasPresenceBox {
    int32_t presenceType;
    int32_t flags;
    Vec3 mins;
    Vec3 maxs;
};
static_assert(sizeof(AasPresenceBox) == 32);

/// Planes come in pairs: plane n ^ 1 is plane n turned round.
struct AasPlane {
    Vec3 normal;
    float dist;
    int32_t type;

    /// Positive in front of the plane.
    constexpr float DistanceTo(Vec3 point) const { return Dot(normal, point) - dist; }
};
static_assert(sizeof(AasPlane) == 20);

struct AasEdge {
    int32_t vertices[2];
};
static_assert(sizeof(AasEdge) == 8);

struct AasFace {
    int32_t plane;
    int32_t flags;  ///< AasFaceFlag bits.
    int32_t edgeCount;
    int32_t firstEdge;  ///< In the edge index, where a negative number walks the edge from its second vertex.
    int32_t frontArea;  ///< 0 for solid.
    int32_t backArea;

    /// The area across the face from `area`; 0 for solid.
    constexpr int32_t AreaBeyond(int32_t area) const { return frontArea == area ? backArea : frontArea; }
};
static_assert(sizeof(AasFace) == 24);

struct AasArea {
    int32_t number;
    int32_t faceCount;
    int32_t firstFace;  ///< In the face index, where a negative number puts the area on the face's back side.
    Vec3 mins;
    Vec3 maxs;
    Vec3 center;
};
static_assert(sizeof(AasArea) == 48);

struct AasAreaSettings {
    int32_t contents;      ///< AasAreaContents bits.
    int32_t flags;         ///< AasAreaFlag bits.
    int32_t presenceType;  ///< AasPresence bits.
    int32_t cluster;       ///< For a portal area, its portal's number negated.
    int32_t clusterArea;   ///< Its number inside the cluster, from 0.
    int32_t reachabilityCount;
    int32_t firstReachability;
};
static_assert(sizeof(AasAreaSettings) == 28);

/// A one-way link to another area.
struct AasReachability {
    int32_t area;  ///< Where it leads.
    int32_t face;  ///< Elevators, jump pads and bobbing platforms keep other data here and in `edge`.
    int32_t edge;
    Vec3 start;
    Vec3 end;
    int32_t travelType;   ///< An AasTravelType, with kTravelNotTeam1 and kTravelNotTeam2.
    uint16_t travelTime;  ///< In hundredths of a second.
    uint16_t reserved;

    constexpr int32_t Type() const { return travelType & kTravelTypeMask; }
    /// The inline model of an elevator or a bobbing platform.
    constexpr int32_t MoverModel() const { return face & 0xFFFF; }
};
static_assert(sizeof(AasReachability) == 44);

/// The way of a bobbing platform, as its links pack it into their face and edge numbers.
struct AasBobbingPath {
    static constexpr int32_t kAlongX = 1;
    static constexpr int32_t kAlongY = 2;

    int32_t model;
    int32_t spawnFlags;
    int16_t departure;  ///< The coordinate of the platform's middle on its axis.
    int16_t arrival;

    constexpr size_t Axis() const { return spawnFlags & kAlongX ? 0 : spawnFlags & kAlongY ? 1 : 2; }
    constexpr int32_t PackedFace() const { return spawnFlags << 16 | model; }
    constexpr int32_t PackedEdge() const { return departure << 16 | static_cast<uint16_t>(arrival); }
    static constexpr AasBobbingPath From(const AasReachability& link) {
        return {link.MoverModel(), link.face >> 16, static_cast<int16_t>(link.edge >> 16),
                static_cast<int16_t>(link.edge)};
    }
};

constexpr int32_t kAasRootNode = 1;

struct AasNode {
    int32_t plane;
    int32_t children[2];  ///< Front and back: a node above 0, an area negated, or 0 for solid.
};
static_assert(sizeof(AasNode) == 12);

/// An area that joins two clusters and belongs to both.
struct AasPortal {
    int32_t area;
    int32_t frontCluster;
    int32_t backCluster;
    int32_t clusterArea[2];  ///< The area's number inside the front and the back cluster.
};
static_assert(sizeof(AasPortal) == 20);

struct AasCluster {
    int32_t areaCount;
    int32_t reachabilityAreaCount;  ///< The areas that have links; they are numbered first.
    int32_t portalCount;
    int32_t firstPortal;  ///< In the portal index.
};
static_assert(sizeof(AasCluster) == 16);
