/*
 * Runs the client's Steam peer-to-peer channels, voice and page events against a fake provider.
 * InstallPeer puts functions into the provider's table that hand out packets from a queue and
 * write down each request they log, so a test queues packets or raises events, runs
 * CL_SteamP2P_Frame and compares the log. Voice that gets through ends in a replaced sound
 * function and is collected there. The fixture starts the provider, registers the events and
 * undoes both afterwards, because the log, the voices and the mute list are globals that outlive a
 * test.
 */
#include <gmock/gmock.h>
#include <zlib.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "abi/game/configstrings.h"
#include "engine/client/client.h"
#include "engine/client/identity/players.h"
#include "engine/client/modules/cgame_time.h"
#include "engine/client/state/client_static.h"
#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/system.h"
#include "engine/webui/backend/registry.h"
#include "engine/webui/catalog/native_config.h"
#include "engine/webui/host/host.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"
#include "tests/support/client/test_client.h"
#include "tests/unit/engine/platform/steam/fake_steam_library.h"
#include "tests/unit/engine/webui/page_backend.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

/// What the peer handed to the sound system's voice lanes.
struct HeardVoice {
    int client, sampleCount, rate;
    bool operator==(const HeardVoice&) const = default;
};
std::vector<HeardVoice> heardVoices;

}  // namespace

// The program is linked with the sound system's voice entry point wrapped, so that calls to it come here: a client
// without a window has no sound device to play them on.
extern "C" void __wrap__Z19Snd_AddVoiceSamplesiiiPKs(int client, int count, int rate, const int16_t*) {
    // The symbol above is the mangled form of Snd_AddVoiceSamples(int, int, int, const short*). If
    // that function's name or parameter types change, the mangled name changes too, and its calls
    // no longer arrive here.
    heardVoices.push_back({client, count, rate});
}

namespace {

// The same number as the default identity in EnterGame, which makes this account the server of the
// game.
constexpr uint64_t kServer = 99;
constexpr uint64_t kStranger = 55;
// The account that EnterGame places in player slot 4.
constexpr uint64_t kMutedPlayer = 76561198000000004;

/// What the provider has been asked and what it holds, for functions that cannot capture.
struct Peer {
    struct Packet {
        int32_t channel;
        uint64_t sender;
        std::string bytes;
        /// What the provider announces; the size of the bytes unless a test says otherwise.
        uint32_t announced;
    };
    std::deque<Packet> waiting;
    std::vector<std::string> calls;
} peer;

// Returns success so that a table function can log its call and answer it in one expression.
int32_t Note(const std::string& call) {
    peer.calls.push_back(call);
    return ZARN_STEAM_OK;
}

ZarnSteamProvider& InstallPeer(ZarnSteamProvider& table) {
    table.isP2PPacketAvailable = [](int32_t, int32_t channel, uint32_t* size) -> int32_t {
        // Looks at the front packet alone, so a packet for one channel hides those behind it that
        // are meant for another. A test should therefore queue packets of a single channel.
        if (peer.waiting.empty() || peer.waiting.front().channel != channel) return ZARN_STEAM_PENDING;
        *size = peer.waiting.front().announced;
        return ZARN_STEAM_OK;
    };
    table.readP2PPacket = [](int32_t, int32_t, void* data, uint32_t capacity, uint32_t* size,
                             uint64_t* sender) -> int32_t {
        // Must follow a successful availability check, because taking the front of an empty queue
        // is undefined. The size written below is that of the bytes really copied, which may
        // differ from the announced one.
        const Peer::Packet packet = peer.waiting.front();
        peer.waiting.pop_front();
        *size = static_cast<uint32_t>(packet.bytes.copy(static_cast<char*>(data), capacity));
        *sender = packet.sender;
        return ZARN_STEAM_OK;
    };
    table.decompressVoice = [](const void* data, uint32_t size, void* pcm, uint32_t, uint32_t* pcmSize,
                               uint32_t rate) -> int32_t {
        Note("decompress " + std::string(static_cast<const char*>(data), size) + " " + std::to_string(rate));
        // Four zero bytes are two silent 16-bit samples, which is why the tests expect a sample
        // count of 2 whatever the input was.
        std::memset(pcm, 0, *pcmSize = 4);
        return ZARN_STEAM_OK;
    };
    table.acceptP2PSession = [](int32_t, uint64_t id) { return Note("accept " + std::to_string(id)); };
    table.closeP2PSession = [](int32_t, uint64_t id) { return Note("close " + std::to_string(id)); };
    table.sendP2PPacket = [](int32_t, uint64_t id, const void* data, uint32_t size, uint32_t, int32_t channel) {
        return Note("send " + std::string(static_cast<const char*>(data), size) + " to " + std::to_string(id) + " on " +
                    std::to_string(channel));
    };
    table.startVoiceRecording = [] { return Note("start recording"); };
    table.stopVoiceRecording = [] { Note("stop recording"); };
    table.setInGameVoiceSpeaking = [](int32_t speaking) { return Note("speaking " + std::to_string(speaking)); };
    table.getVoice = [](void* data, uint32_t, uint32_t* size) -> int32_t {
        // There are two bytes of speech whenever the client asks, so if nothing is sent, it is not
        // for want of input.
        std::memcpy(data, "ah", *size = 2);
        return ZARN_STEAM_OK;
    };
    // Differs from the 22050 that the tests expect at decompression, so that rate is not simply
    // this answer passed on.
    table.getVoiceOptimalSampleRate = [] { return 11025u; };
    return table;
}

std::string Packed(const std::string& text) {
    // compressBound gives the worst case, and compress then sets size to the length really used;
    // the rest of the buffer is cut off before returning.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
             static_cast<uLong>(text.size()));
    return packed.substr(0, size);
}

class SteamPeer : public testing::Test {
protected:
    SteamPeer() {
        // The functions go into the table before the provider is started, so startup already finds
        // the complete table.
        InstallPeer(steam->table);
        peer = {};
        heardVoices.clear();
        // The tests read diagnostic messages from the client's output, so developer output is
        // turned on.
        Cvar_Assign("developer", "1", false);
        SteamProvider_Startup(kSteamModeClient);
        // As the client does when it starts.
        CL_WebHost_RegisterSteamEvents();
        CL_WebHost_AddCommands();
    }
    ~SteamPeer() override {
        // The mute list lasts as long as the program.
        if (CL_IsSteamIdMuted(kMutedPlayer)) CL_ToggleSteamIdMute(kMutedPlayer);
        CL_WebHost_Shutdown();
        CL_WebHost_RemoveCommands();
        SteamProvider_Shutdown();
    }

    // Brings the client to an active game in the order a server would: connection, game state,
    // first snapshot, and then the time step after which the state is active. A failed ASSERT
    // leaves just this method, so the calling test goes on.
    void EnterGame(const char* serverIdentity = "99") {
        client.Connect();
        client.Deliver(ServerMessage().GameState({{0, "\\mapname\\arena"},
                                                  {kConfigServerSteamId, serverIdentity},
                                                  {kConfigPlayers + 4, "\\n\\Mo\\st\\76561198000000004"}}));
        client.Deliver(ServerMessage().Snapshot(1000, 0, {}));
        CL_SetCGameTime();
        ASSERT_EQ(clStatic.state, CONN_ACTIVE);
    }

    void AskForSession(uint64_t from) const {
        const ZarnSteamEvent event{
            .size = sizeof(event), .type = ZARN_STEAM_EVENT_P2P_SESSION_REQUEST, .value = kSteamP2PClient, .id1 = from};
        // Goes through the handler that the client gave to the provider, the same way a real event
        // would arrive.
        steam->host.event(steam->host.context, &event);
    }

    TestClient client;
    FakeSteamLibrary fakeSteam;
    FakeSteam* const steam = fakeSteam.State();
};

TEST_F(SteamPeer, OnlyWhatTheServerRelaysForAPlayerWhoIsNotMutedIsPlayed) {
    EnterGame();
    ASSERT_TRUE(CL_ToggleSteamIdMute(kMutedPlayer));
    // The first byte is the speaker's client number and the rest is compressed voice, so \x03hi is
    // "hi" from client 3. Here the stranger's packet, client 0x40 = 64 and the muted player in
    // slot 4 are skipped without stopping the step. The empty packet announces 16386 bytes, which
    // is refused by size.
    peer.waiting = {
        {1, kServer, "\x03hi", 3},    {1, kStranger, "\x03no", 3}, {1, kServer, "\x40too far", 8},
        {1, kServer, "\x04muted", 6}, {1, kServer, "\x05ok", 3},   {1, kServer, "", 16386},
        {1, kServer, "\x06late", 5},
    };
    CL_SteamP2P_Frame();
    EXPECT_THAT(peer.calls, ElementsAre("decompress hi 22050", "decompress ok 22050"));
    EXPECT_THAT(heardVoices, ElementsAre(HeardVoice{3, 2, 22050}, HeardVoice{5, 2, 22050}));
    EXPECT_THAT(client.TakeOutput(), HasSubstr("Rejected invalid Steam voice relay packet (16386 bytes)."));
    EXPECT_EQ(peer.waiting.size(), 1u) << "the step ends after taking a packet of a wrong size off the channel";

    // A second step picks up the packet left behind, so one bad size delays the voice after it by
    // a step but does not block the channel.
    CL_SteamP2P_Frame();
    EXPECT_THAT(peer.calls, ElementsAre("decompress hi 22050", "decompress ok 22050", "decompress late 22050"));
    EXPECT_THAT(client.TakeOutput(), Not(HasSubstr("Rejected")));
}

TEST_F(SteamPeer, AStatisticsReportMustBeAWholeDocumentAndReachesThePageAsOne) {
    RecordingBackend page;
    CL_WebHost_InstallCandidate(CL_WebHost_ActiveBackend(), page);
    ASSERT_TRUE(CL_WebHost_Navigate("#", "test"));
    EnterGame();
    // The texts are 8, 6 and 5 bytes long. The middle one opens with a bracket and closes with a
    // brace, so it unpacks but is no document, and no line about 6 decoded bytes may appear.
    for (const char* report : {R"({"a": 1})", "[1, 2}", R"(["b"])"}) {
        const std::string packed = Packed(report);
        peer.waiting.push_back({0, kServer, packed, static_cast<uint32_t>(packed.size())});
    }
    // These bytes are no zlib stream. They are taken off the channel without ending the step, as
    // the empty queue below shows.
    peer.waiting.push_back({0, kServer, "not packed", 10});
    CL_SteamP2P_Frame();
    const std::string output = client.TakeOutput();
    EXPECT_THAT(output, HasSubstr("Steam stats P2P report decoded: 8 bytes."));
    EXPECT_THAT(output, HasSubstr("Steam stats P2P report decoded: 5 bytes."));
    EXPECT_THAT(output, Not(HasSubstr("decoded: 6 bytes")));
    EXPECT_THAT(peer.waiting, IsEmpty());
    // A report travels past the ring, as a parsed document and never as a string.
    EXPECT_EQ(page.ScriptsWith("window.EnginePublish('game.stats.report',d)"), 2);
    EXPECT_EQ(page.ScriptsWith("JSON.parse('{\"a\": 1}')"), 1);
    EXPECT_EQ(page.ScriptsWith("var p="), 0);
    // The recording backend is a local object that is gone before the fixture's destructor runs,
    // so the host has to be shut down and pointed back at the built-in backend here.
    CL_WebHost_Shutdown();
    CL_WebHost_ActiveBackend().active = &CL_WebHost_ActiveBackend().builtIn;
}

TEST_F(SteamPeer, ARequestThatCameBeforeTheServersIdentityIsAcceptedOnceItIsKnown) {
    AskForSession(kServer);
    EXPECT_THAT(client.TakeOutput(), HasSubstr("Deferred Steam client P2P request from 99"));
    EnterGame();
    AskForSession(kStranger);
    EXPECT_THAT(client.TakeOutput(), HasSubstr("Ignored Steam client P2P request from untracked peer 55."));
    // Two steps with a single accept in the log show that the deferred request is used up once it
    // has been answered.
    CL_SteamP2P_Frame();
    CL_SteamP2P_Frame();
    EXPECT_THAT(peer.calls, ElementsAre("accept 99"));

    // Leaving the server gives up the session too: after one more step the log holds a close for
    // the account that was accepted.
    CL_LeaveServer(false);
    CL_SteamP2P_Frame();
    EXPECT_THAT(peer.calls, ElementsAre("accept 99", "close 99"));
}

TEST_F(SteamPeer, TheVoiceCommandRecordsUntilItIsLetGoAndSendsToTheServer) {
    EnterGame();
    client.Run("+voice");
    // The send comes after this call in the expected log, so releasing the keys does not end the
    // recording that the command began.
    CL_SteamVoice_ReleaseKeys();
    CL_SteamP2P_Frame();
    EXPECT_THAT(client.TakeOutput(), HasSubstr("Steam voice P2P packet sent: 2 bytes."));
    client.Run("-voice");
    // The fake provider still has speech to give, so the absence of a second send shows that
    // recording has stopped.
    CL_SteamP2P_Frame();
    EXPECT_THAT(peer.calls,
                ElementsAre("start recording", "speaking 1", "send ah to 99 on 1", "speaking 0", "stop recording"));
}

TEST_F(SteamPeer, NothingIsAskedOfAServerWithoutAnIdentity) {
    // An identity of 0 counts as none. Recording may still start, but no packet is sent, and the
    // queued voice is not played although it comes from 99.
    EnterGame("0");
    client.Run("+voice");
    peer.waiting = {{1, kServer, "\x03hi", 3}};
    CL_SteamP2P_Frame();
    EXPECT_THAT(peer.calls, ElementsAre("start recording", "speaking 1"));
    EXPECT_THAT(client.TakeOutput(), Not(HasSubstr("packet sent")));
    client.Run("steam_voice_stop");
}

TEST_F(SteamPeer, TheSnapshotNamesThePlayerByTheAccountOfTheirSlotInTheGame) {
    constexpr int kOwnSlot = 4;
    const auto snapshot = [] {
        std::string text(kWebSnapshotBytes, '\0');
        CL_WebHost_BuildSettingsSnapshot(text.data(), text.size());
        return text;
    };
    EXPECT_THAT(snapshot(), HasSubstr(R"("steamId":"77")")) << "the signed-in user, out of a game";
    // The steps of EnterGame are repeated here because the game state must also name the client's
    // own slot, which that helper does not pass.
    client.Connect();
    const std::map<int, std::string> configstrings = {{0, "\\mapname\\arena"},
                                                      {kConfigPlayers + kOwnSlot, "\\n\\Mo\\st\\76561198000000004"}};
    // The last argument makes slot 4 the local player, so the snapshot takes the account from that
    // player's configstring and no longer from the signed-in user.
    client.Deliver(ServerMessage().GameState(configstrings, {}, kOwnSlot));
    client.Deliver(ServerMessage().Snapshot(1000, 0, {}));
    CL_SetCGameTime();
    ASSERT_EQ(clStatic.state, CONN_ACTIVE);
    EXPECT_THAT(snapshot(), HasSubstr(R"("steamId":"76561198000000004")"));
}

/// The names of the events that the ring holds, oldest first.
std::vector<std::string> QueuedEventNames() {
    const PageEventRing& ring = CL_WebHost_State().events;
    std::vector<std::string> names;
    // writeCounter counts writes and not slots. Until the ring is full the oldest entry is number
    // 0; after three writes more than the ring holds it is number 3, because the first three were
    // overwritten.
    for (uint32_t at = ring.writeCounter > kPageEventRingSize ? ring.writeCounter - kPageEventRingSize : 0;
         at < ring.writeCounter; ++at)
        names.emplace_back(ring.records[at % kPageEventRingSize].name);
    return names;
}

TEST_F(SteamPeer, EveryProviderEventReachesThePageOnceThroughTheHostsHandler) {
    EnterGame();
    constexpr uint64_t kLobby = 109775241000000001;
    constexpr uint64_t kFriend = 76561198000000007;
    constexpr uint32_t kAvatarChanged = 0x40;
    // The avatar value puts 64 in both 16-bit halves. The last event is one byte shorter than the
    // structure and must be dropped, or steam.avatar.loaded would be queued twice.
    const ZarnSteamEvent events[] = {
        {.size = sizeof(ZarnSteamEvent), .type = ZARN_STEAM_EVENT_LOBBY_ENTERED, .id1 = kLobby},
        {.size = sizeof(ZarnSteamEvent), .type = ZARN_STEAM_EVENT_STATS_RECEIVED, .id1 = kFriend},
        {.size = sizeof(ZarnSteamEvent),
         .type = ZARN_STEAM_EVENT_AVATAR_LOADED,
         .value = 64 | 64 << 16,
         .id1 = kFriend},
        {.size = sizeof(ZarnSteamEvent),
         .type = ZARN_STEAM_EVENT_PERSONA_CHANGED,
         .value = kAvatarChanged,
         .id1 = kFriend},
        {.size = sizeof(ZarnSteamEvent),
         .type = ZARN_STEAM_EVENT_P2P_SESSION_REQUEST,
         .value = kSteamP2PClient,
         .id1 = kServer},
        {.size = sizeof(ZarnSteamEvent) - 1, .type = ZARN_STEAM_EVENT_AVATAR_LOADED, .id1 = kFriend},
    };
    for (const ZarnSteamEvent& event : events) steam->host.event(steam->host.context, &event);
    // The first name comes from entering the game. The session request leaves no page event; it
    // shows up in the provider's log instead, and without a step being run, since the server is
    // already known.
    EXPECT_THAT(QueuedEventNames(), ElementsAre("game.start", "steam.lobby.entered", "steam.userstats.received",
                                                "steam.avatar.loaded", "users.persona.76561198000000007.change"));
    EXPECT_EQ(CL_WebHost_State().social.currentLobby, kLobby);
    EXPECT_THAT(peer.calls, ElementsAre("accept 99")) << "the peer channel hears its own events once";
}

}  // namespace
