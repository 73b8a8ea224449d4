#pragma once

#include <cstdint>

// The numbers that both ends of a connection agree on. docs/protocol.md describes the wire.

/// The three forms of the wire.
enum WireFlavour : int32_t { kFlavourLegacy, kFlavourExtended, kFlavourRetail };

constexpr int kProtocolLegacy = 68;
constexpr int kProtocolExtended = 71;
constexpr int kProtocolRetail = 91;

enum ProtocolCapability : uint32_t {
    kProtocolScrambled = 0x2,      ///< Payloads pass through Netchan_XorPayload.
    kProtocolStatusByte = 0x10,    ///< A command packet's header has a fourth field.
    kProtocolWorkshopList = 0x20,  ///< The server publishes the Workshop items that it needs.
    kProtocolWideText = 0x40,      ///< Texts carry '%' and bytes above 127 unchanged.
};

struct ProtocolProfile {
    int protocol;
    uint32_t capabilities;  ///< ProtocolCapability bits, among others that have no effect here.
};

/// By WireFlavour.
constexpr ProtocolProfile kProtocolProfiles[] = {
    {kProtocolLegacy, 11}, {kProtocolExtended, 13}, {kProtocolRetail, 123}};

constexpr bool FlavourHas(WireFlavour flavour, ProtocolCapability capability) {
    return kProtocolProfiles[flavour].capabilities & capability;
}

/// The game's name in challenge requests and toward master servers.
constexpr char kNetGameName[] = "Brask3Arena";

/// The first four bytes of a packet that belongs to no channel.
constexpr uint32_t kConnectionlessMarker = 0xFFFFFFFF;
constexpr int kConnectionlessMarkerBytes = 4;

/// The largest datagram that a channel sends, and the largest challenge request.
constexpr int kMaxPacketBytes = 1400;
/// The largest message, which a channel cuts into fragments.
constexpr int kMaxMessageBytes = 32768;
/// The size of a buffer that packets are received into: a whole message, with room for a header.
constexpr int kReceiveBufferBytes = kMaxMessageBytes + 16;
/// Message numbers have 31 bits.
constexpr int32_t kSequenceMask = 0x7FFFFFFF;

/// How far `later` is ahead of `earlier`, the short way round; negative when it is behind.
constexpr int32_t SequenceDistance(int32_t later, int32_t earlier) {
    return static_cast<int32_t>((static_cast<uint32_t>(later) - static_cast<uint32_t>(earlier)) << 1) >> 1;
}

/// The reliable commands that a client remembers, in each direction. A power of two.
constexpr int kReliableCommandSlots = 64;
/// The size of a reliable command, with its terminator.
constexpr int kMaxReliableCommandChars = 1024;
/// How many characters of a server command make its text key.
constexpr int kTextKeyChars = 32;

/// The snapshots that both ends remember as bases for deltas. A power of two.
constexpr int kSnapshotSlots = 32;
/// The most entities that a server puts in one snapshot.
constexpr int kMaxSnapshotEntities = 256;
constexpr int kMaxPacketUsercmds = 32;
/// The room that a client has for all configstrings, with their terminators.
constexpr int kMaxGamestateChars = 16000;
/// The ping that stands for "unknown".
constexpr int kUnknownPing = 999;

/// The commands of a server message.
enum ServerOpcode : int32_t {
    svc_bad,
    svc_nop,
    svc_gamestate,
    svc_configstring,  ///< Only inside a game state.
    svc_baseline,      ///< Only inside a game state.
    svc_serverCommand,
    svc_download,
    svc_snapshot,
    svc_EOF,
    svc_voipSpeex,
    svc_voipOpus,
};

/// The commands of a client's packet.
enum ClientOpcode : int32_t {
    kClientOpMove = 2,
    kClientOpMoveWithoutDelta,  ///< Also asks for a snapshot that needs no base.
    kClientOpCommand,
    kClientOpEnd,
};

/// The bits of a snapshot's flags byte.
enum SnapshotFlag : int32_t {
    kSnapshotRateDelayed = 0x1,    ///< The client's rate held back a snapshot before this one.
    kSnapshotNotActive = 0x2,      ///< The client has not entered the game yet.
    kSnapshotRestartToggle = 0x4,  ///< Flips at each map start and restart.
};

/// The bits of sv_allowDownload.
enum ServerDownloadFlag : int32_t {
    kServerOffersDownloads = 0x1,
    kServerRefusesRedirect = 0x2,
    kServerKeepsDownloaders = 0x8,  ///< A client may stay connected while it downloads by HTTP.
};

// A client tells a pure server the checksum of the pak that holds its client game.
constexpr char kRetailClientGame[] = "zedire86.dll";
/// What a client reports whose client game lies beside its program, and in no pak.
constexpr int kInstalledClientGame = 0;
