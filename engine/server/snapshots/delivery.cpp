#include "engine/server/snapshots/delivery.h"

#include "base/time_units.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/server/bots/bots.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/transmit.h"
#include "engine/server/cvars.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/snapshots/demos.h"
#include "engine/server/snapshots/snapshot.h"
#include "engine/server/snapshots/world_frames.h"
#include "engine/server/state.h"
#include "engine/services/lockstep/lockstep.h"

namespace {

/// Leaves the client a margin for the messages that are still on their way.
constexpr int kOldestBase = kSnapshotSlots - 3;
/// How often a client that is loading hears that the server is still there.
constexpr int kKeepAliveMsec = 250;
constexpr int kUnanswered = -1;

/// When a message with a snapshot left, and how long its answer took. These are kept apart from the snapshots, so that
/// adding up a client's pings each frame touches little memory.
struct SentMessage {
    int32_t messageNumber;
    int sentAt;  ///< On the system clock.
    int roundTripMsec;
    bool hasSnapshot;
};

struct SnapshotRing {
    std::array<SentMessage, kSnapshotSlots> messages;
    std::array<Snapshot, kSnapshotSlots> snapshots;
};
std::array<SnapshotRing, kMaxClients> rings;

SnapshotRing& RingOf(const ServerClient& client) { return rings[static_cast<size_t>(SV_ClientNumber(client))]; }

size_t PlaceOf(int32_t messageNumber) { return static_cast<size_t>(messageNumber) % kSnapshotSlots; }

SentMessage* FindSent(const ServerClient& client, int32_t messageNumber) {
    SentMessage& sent = RingOf(client).messages[PlaceOf(messageNumber)];
    return sent.hasSnapshot && sent.messageNumber == messageNumber ? &sent : nullptr;
}

const Snapshot* FindSentSnapshot(const ServerClient& client, int32_t messageNumber) {
    return FindSent(client, messageNumber) ? &RingOf(client).snapshots[PlaceOf(messageNumber)] : nullptr;
}

/// Captures the world when the first client needs it, so that an empty server does not.
class LazyWorldFrame {
public:
    const WorldFrame& Get() { return *(frame_ ? frame_ : frame_ = &SV_CaptureWorldFrame()); }

private:
    const WorldFrame* frame_ = nullptr;
};

void AddSnapshot(msg_t& msg, ServerClient& client, const WorldFrame& world) {
    const int32_t number = client.channel.outgoingSequence;
    const int age = SequenceDistance(number, client.deltaMessage);
    const Snapshot* base = age > 0 && age <= kOldestBase ? FindSentSnapshot(client, client.deltaMessage) : nullptr;

    SnapshotRing& ring = RingOf(client);
    Snapshot& snapshot = ring.snapshots[PlaceOf(number)];
    SV_BuildSnapshot(SV_ClientNumber(client), world, snapshot);
    ring.messages[PlaceOf(number)] = {number, Sys_ElapsedMilliseconds(), kUnanswered, true};
    SV_WriteSnapshot(msg, snapshot, base, age, client.schedule.rateDelayed ? kSnapshotRateDelayed : 0);
}

void SendMessage(ServerClient& client, LazyWorldFrame& world) {
    // A client that is loading runs no commands, so they wait here and cannot overrun its ring.
    if (client.state != kSlotPrimed) client.commands.OpenWindow();

    OutgoingMessage message(client);
    message.RepeatCommands();
    if (client.enteredLevel) AddSnapshot(message.msg, client, world.Get());
    if (!message.Send(SV_EffectiveRate(client))) {
        Com_ConsolePrintf("^3WARNING: a snapshot for %s^3 is too large to send\n", client.name);
    }
    client.schedule.lastSnapshotTime = server.realTime;
    client.schedule.rateDelayed = false;
}

/// Snapshots leave only with frames, so the interval is rounded to the nearest one.
bool IsDue(const ServerClient& client) {
    const int snaps = client.schedule.snaps;
    const int interval = !client.enteredLevel ? kKeepAliveMsec : snaps ? kMsecPerSecond / snaps : 0;
    return interval <= SV_FrameMsec() ||
           SV_MsecSince(client.schedule.lastSnapshotTime) >= interval - SV_FrameMsec() / 2;
}

void Deliver(ServerClient& client, LazyWorldFrame& world) {
    if (client.state == kSlotFree || client.state == kSlotConnected) return;
    // A scripted client plays from its script, and nothing is built for it: not even a server demo.
    if (Lockstep_IsScriptedClient(SV_ClientNumber(client))) return;
    if (client.state == kSlotActive && SV_IsRecordingServerDemo(client)) SV_RecordServerDemoFrame(client, world.Get());
    if (client.IsBot()) return SV_BuildBotSnapshot(client, world.Get());
    if (!client.HasConnection() || client.held.pending || client.download.file != kNoFile || !IsDue(client)) return;

    if (SV_RateWait(client) > 0) {
        client.schedule.rateDelayed = true;
    } else {
        SendMessage(client, world);
    }
}

}  // namespace

void SV_SendGamestate(ServerClient& client) {
    SV_SetCvarConfigstrings(false);
    SV_PrimeClient(client);

    OutgoingMessage message(client);
    message.RepeatCommands();
    if (!SV_WriteGamestate(message.msg, client.channel.flavour, SV_ClientNumber(client), client.commands.Sent()) ||
        !message.SendHeld()) {
        SV_DropClient(client, "cannot join: the game state is too large");
    }
}

void SV_DeliverDueSnapshots() {
    LazyWorldFrame world;
    for (ServerClient& client : server.clients) Deliver(client, world);
}

void SV_SendToZombies() {
    LazyWorldFrame world;
    for (ServerClient& client : server.clients) {
        if (client.state == kSlotZombie && client.HasConnection()) SendMessage(client, world);
    }
}

void SV_AcknowledgeSnapshot(const ServerClient& client, int32_t messageNumber) {
    SentMessage* sent = FindSent(client, messageNumber);
    if (sent && sent->roundTripMsec == kUnanswered)
        sent->roundTripMsec = B_WrappingSub(Sys_ElapsedMilliseconds(), sent->sentAt);
}

int SV_MeasuredPing(const ServerClient& client) {
    int64_t total = 0;
    int count = 0;
    for (const SentMessage& sent : RingOf(client).messages) {
        if (!sent.hasSnapshot || sent.roundTripMsec == kUnanswered) continue;
        total += sent.roundTripMsec;
        ++count;
    }
    return count ? static_cast<int>(std::min<int64_t>(total / count, kUnknownPing)) : kUnknownPing;
}

void SV_ForgetSnapshots(ServerClient& client) {
    client.deltaMessage = -1;
    for (SentMessage& sent : RingOf(client).messages) sent.hasSnapshot = false;
}
