#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "abi/steam/flat_api.h"
#include "steam/provider/binding.h"
#include "steam/system/native.h"

// Processes of one machine share a lobby through a folder. However many join and leave it at once, each must find
// its own change made: no process may undo another's.

namespace {

constexpr uint64_t kOwner = 76561197960265729;
/// The processes that join and leave besides the owner, who stays.
constexpr int kMembers = 8;
constexpr int kRounds = 150;
constexpr int32_t kPublicLobby = 2;

/// How a process of the test ends: the number of changes it found undone, or that it could not take part.
constexpr int kMostCountedLosses = 125;
constexpr int kExitCannotStart = 126;

/// A pipe that carries a few words from the test to its processes, or the end of a wait when it closes.
class Pipe {
public:
    Pipe() {
        if (pipe(ends_) != 0) ends_[0] = ends_[1] = -1;
    }
    ~Pipe() {
        CloseReading();
        CloseWriting();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;

    bool Send(uint64_t word) const { return write(ends_[1], &word, sizeof(word)) == sizeof(word); }
    /// Waits for a word; false when the pipe closed first.
    bool Receive(uint64_t& word) const { return read(ends_[0], &word, sizeof(word)) == sizeof(word); }
    /// Waits until every process that could write has closed its end.
    void WaitForClose() const {
        for (char ignored; read(ends_[0], &ignored, 1) > 0;) {
        }
    }
    void CloseReading() { Close(ends_[0]); }
    void CloseWriting() { Close(ends_[1]); }

private:
    static void Close(int& end) {
        if (end >= 0) close(end);
        end = -1;
    }
    int ends_[2];
};

/// The stand-in loaded into this process as one account, sharing the machine's folder. The test's own process holds
/// no copy of it while it starts the others, so each loads one of its own.
class Account {
public:
    Account(const std::filesystem::path& folder, uint64_t id) {
        const std::filesystem::path scenario = folder / (std::to_string(id) + ".scenario");
        std::ofstream(scenario) << "user " << id << " Player\nshared " << (folder / "machine").string() << '\n';
        zarn::steam::Native_SetEnvironment("ZARN_STEAM_SCENARIO", scenario.c_str());
        void* const library = zarn::steam::Native_OpenLibrary(ZARN_STEAM_STANDIN);
        if (!library) return;
        zarn::steam::bindSteamApi(api, library, zarn::steam::Native_FindExport);
        started_ = api.SteamAPI_Init && api.SteamAPI_Init();
    }

    bool Started() const { return started_; }

    /// Each call reads the lobby anew while others change it. Looked for from the end: one that leaves meanwhile moves
    /// the members after it toward the start, where the search is still to look, and one that joins comes last.
    bool IsMember(uint64_t lobby, uint64_t who) {
        const int32_t count = api.SteamAPI_ISteamMatchmaking_GetNumLobbyMembers(api.SteamMatchmaking(), lobby);
        for (int32_t i = count - 1; i >= 0; --i)
            if (api.SteamAPI_ISteamMatchmaking_GetLobbyMemberByIndex(api.SteamMatchmaking(), lobby, i) == who)
                return true;
        return false;
    }

    SteamFlatApi api;

private:
    bool started_ = false;
};

/// Takes the id of the lobby that a creation reports.
class LobbyCreated final : public CallbackBase {
public:
    LobbyCreated() : CallbackBase(kSteamCallbackClient, kSteamLobbyCreatedId) {}

    void RunWithCall(void* data, bool, SteamCallHandle) override { Run(data); }
    void Run(void* data) override {
        const auto& created = *static_cast<const SteamLobbyCreated*>(data);
        if (created.result == kSteamResultOk) lobby = created.lobby;
    }
    int32_t DataSize() override { return sizeof(SteamLobbyCreated); }

    uint64_t lobby = 0;
};

/// Runs `body` in a process of its own, which ends with what it returns.
pid_t Start(const std::function<int()>& body) {
    const pid_t process = fork();
    if (process == 0) _exit(body());
    return process;
}

/// The exit status of a process of the test; -1 when it did not exit by itself.
int Outcome(pid_t process) {
    int status = 0;
    if (process < 0 || waitpid(process, &status, 0) != process || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

/// Makes a lobby, tells the test its id, and once the members are done checks that the lobby holds only the owner.
int RunOwner(const std::filesystem::path& folder, Pipe& lobbyId, Pipe& membersDone) {
    lobbyId.CloseReading();
    membersDone.CloseWriting();
    Account owner(folder, kOwner);
    if (!owner.Started()) return kExitCannotStart;
    LobbyCreated created;
    owner.api.SteamAPI_RegisterCallback(&created, kSteamLobbyCreatedId);
    owner.api.SteamAPI_ISteamMatchmaking_CreateLobby(owner.api.SteamMatchmaking(), kPublicLobby, kMembers + 1);
    owner.api.SteamAPI_RunCallbacks();
    owner.api.SteamAPI_UnregisterCallback(&created);
    if (!created.lobby || !lobbyId.Send(created.lobby)) return kExitCannotStart;
    membersDone.WaitForClose();
    const int32_t left =
        owner.api.SteamAPI_ISteamMatchmaking_GetNumLobbyMembers(owner.api.SteamMatchmaking(), created.lobby);
    return left == 1 && owner.IsMember(created.lobby, kOwner) ? 0 : 1;
}

/// Waits for the start, then joins and leaves the lobby round after round, counting each change found undone.
int RunMember(const std::filesystem::path& folder, uint64_t id, uint64_t lobby, Pipe& start) {
    start.CloseWriting();
    Account member(folder, id);
    if (!member.Started()) return kExitCannotStart;
    start.WaitForClose();
    int lost = 0;
    for (int round = 0; round < kRounds; ++round) {
        member.api.SteamAPI_ISteamMatchmaking_JoinLobby(member.api.SteamMatchmaking(), lobby);
        lost += !member.IsMember(lobby, id);
        member.api.SteamAPI_ISteamMatchmaking_LeaveLobby(member.api.SteamMatchmaking(), lobby);
        lost += member.IsMember(lobby, id);
        // Reads the other members' news, so that their mail does not pile up.
        member.api.SteamAPI_RunCallbacks();
    }
    return std::min(lost, kMostCountedLosses);
}

TEST(StandinLobbiesTest, ManyJoiningAndLeavingOneLobbyAtOnceEachFindTheirOwnChangeMade) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("standin_lobbies_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Pipe lobbyId, membersDone;
    const pid_t owner = Start([&] { return RunOwner(folder, lobbyId, membersDone); });
    lobbyId.CloseWriting();
    membersDone.CloseReading();
    uint64_t lobby = 0;
    ASSERT_TRUE(lobbyId.Receive(lobby)) << "the owner made no lobby";

    // Made after the owner started, so that only the test holds its writing end.
    Pipe start;
    std::vector<pid_t> members;
    for (int n = 1; n <= kMembers; ++n)
        members.push_back(Start([&, n] { return RunMember(folder, kOwner + n, lobby, start); }));
    start.CloseWriting();
    for (int n = 0; n < kMembers; ++n)
        EXPECT_EQ(Outcome(members[n]), 0)
            << "member " << n + 1 << " found its own change undone this many times, or could not start ("
            << kExitCannotStart << ")";
    membersDone.CloseWriting();
    EXPECT_EQ(Outcome(owner), 0) << "the lobby should hold only its owner once all have left";
    std::filesystem::remove_all(folder);
}

}  // namespace
