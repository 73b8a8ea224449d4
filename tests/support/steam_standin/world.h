#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "abi/steam/flat_api.h"
#include "tests/support/steam_standin/mailbox.h"
#include "tests/support/steam_standin/scenario.h"

// The stand-in's running state. Everything Steam reports waits in a queue of its side until that side's
// run-callbacks call, as Steam delivers it. Steam's functions may be called from any thread (the host asks for
// avatars from a worker); the callbacks still run only on the thread that runs them.

namespace standin {

/// The two halves of Steam, each with its own run-callbacks call and its own identity.
enum class Side { kClient, kGameServer };

/// What an interface pointer points at: which side it serves.
struct Interface {
    Side side;
};

/// A game server's Steam id: an anonymous game-server account of this machine.
constexpr uint64_t kGameServerIdBase = 0x0184000000000000ull;

class World {
public:
    World();

    Scenario scenario;
    bool clientRunning = false;
    bool serverRunning = false;
    bool serverLoggedOn = false;
    uint16_t serverGamePort = 0;

    /// The account that a side acts as.
    uint64_t Identity(Side side) const;
    Mailbox& MailboxOf(Side side);

    /// A callback record for the side's next run.
    template <typename Record>
    void Post(Side side, int32_t callbackId, const Record& record, SteamCallHandle call = 0) {
        std::vector<uint8_t> data(sizeof(record));
        std::memcpy(data.data(), &record, sizeof(record));
        PostBytes(side, callbackId, std::move(data), call);
    }
    /// Work that runs inside the side's next run-callbacks call, such as a server list's answers.
    void Defer(Side side, std::function<void()> work);
    SteamCallHandle NewCall();

    void Register(CallbackBase* callback, int32_t callbackId);
    void Unregister(CallbackBase* callback);
    void RegisterResult(CallbackBase* callback, SteamCallHandle call);
    void UnregisterResult(CallbackBase* callback, SteamCallHandle call);
    /// Forgets what waits for a side, as its shut-down does; registrations are the caller's to undo.
    void Clear(Side side);

    /// Delivers what waits for the side; what the callbacks post meanwhile waits for the next run.
    void Run(Side side);
    /// Reads the side's mail; each message goes to the handler of its kind.
    void ReadMail(Side side);

    using MailHandler = std::function<void(Side, const Message&)>;
    void OnMail(const std::string& kind, MailHandler handler);

private:
    struct Pending {
        int32_t callbackId;
        std::vector<uint8_t> data;
        SteamCallHandle call;
        std::function<void()> work;
    };
    struct Queue {
        std::deque<Pending> pending;
        Mailbox mailbox;
    };

    void PostBytes(Side side, int32_t callbackId, std::vector<uint8_t> data, SteamCallHandle call);
    void Deliver(Side side, Pending& pending);
    Queue& QueueOf(Side side) { return side == Side::kClient ? client_ : server_; }

    Queue client_;
    Queue server_;
    /// Guards both queues' pending records, which any thread may add to.
    std::mutex pendingLock_;
    std::vector<CallbackBase*> callbacks_;
    std::multimap<SteamCallHandle, CallbackBase*> callResults_;
    std::map<std::string, MailHandler> mailHandlers_;
    SteamCallHandle lastCall_ = 0;
};

World& TheWorld();

/// The interface objects that the accessors hand out.
template <typename Steam>
Steam* InterfaceFor(Side side) {
    static Interface client{Side::kClient};
    static Interface server{Side::kGameServer};
    return reinterpret_cast<Steam*>(side == Side::kClient ? &client : &server);
}
template <typename Steam>
Side SideOf(Steam* steam) {
    return steam ? reinterpret_cast<Interface*>(steam)->side : Side::kClient;
}

/// Copies a text into a caller's buffer, cut to fit; false when there is no room at all.
bool CopyText(const std::string& text, char* out, size_t capacity);

}  // namespace standin
