#include "tests/support/steam_standin/world.h"

#include <algorithm>

namespace standin {

World::World() : scenario(LoadScenario()) {}

World& TheWorld() {
    static World world;
    return world;
}

uint64_t World::Identity(Side side) const {
    return side == Side::kClient ? scenario.user : kGameServerIdBase | serverGamePort;
}

Mailbox& World::MailboxOf(Side side) { return QueueOf(side).mailbox; }

void World::PostBytes(Side side, int32_t callbackId, std::vector<uint8_t> data, SteamCallHandle call) {
    const std::lock_guard lock(pendingLock_);
    QueueOf(side).pending.push_back({callbackId, std::move(data), call, nullptr});
}

void World::Defer(Side side, std::function<void()> work) {
    const std::lock_guard lock(pendingLock_);
    QueueOf(side).pending.push_back({0, {}, 0, std::move(work)});
}

SteamCallHandle World::NewCall() { return ++lastCall_; }

void World::Register(CallbackBase* callback, int32_t callbackId) {
    if (!callback) return;
    callback->callbackId = callbackId;
    Unregister(callback);
    callbacks_.push_back(callback);
}

void World::Unregister(CallbackBase* callback) { std::erase(callbacks_, callback); }

void World::RegisterResult(CallbackBase* callback, SteamCallHandle call) {
    if (callback && call) callResults_.emplace(call, callback);
}

void World::UnregisterResult(CallbackBase* callback, SteamCallHandle call) {
    for (auto [at, end] = callResults_.equal_range(call); at != end;) {
        at = at->second == callback ? callResults_.erase(at) : std::next(at);
    }
}

void World::Clear(Side side) {
    // Dropped outside the lock, so that nothing a work item holds is destroyed under it.
    std::deque<Pending> dropped;
    {
        const std::lock_guard lock(pendingLock_);
        dropped.swap(QueueOf(side).pending);
    }
    QueueOf(side).mailbox.Close();
}

void World::Deliver(Side side, Pending& pending) {
    if (pending.work) {
        pending.work();
        return;
    }
    // A call result runs once, for its own call; the same record also reaches the registered callbacks.
    if (pending.call) {
        for (auto [at, end] = callResults_.equal_range(pending.call); at != end;) {
            CallbackBase* const result = at->second;
            at = callResults_.erase(at);
            if (result->callbackId == 0 || result->callbackId == pending.callbackId)
                result->RunWithCall(pending.data.data(), false, pending.call);
        }
    }
    const uint8_t flags = side == Side::kClient ? kSteamCallbackClient : kSteamCallbackGameServer;
    const std::vector<CallbackBase*> registered = callbacks_;
    for (CallbackBase* callback : registered) {
        if (callback->callbackId != pending.callbackId || callback->flags != flags) continue;
        // A callback may unregister another while it runs.
        if (std::find(callbacks_.begin(), callbacks_.end(), callback) == callbacks_.end()) continue;
        if (callback->DataSize() != static_cast<int32_t>(pending.data.size())) continue;
        callback->Run(pending.data.data());
    }
}

void World::Run(Side side) {
    ReadMail(side);
    std::deque<Pending> due;
    {
        const std::lock_guard lock(pendingLock_);
        due.swap(QueueOf(side).pending);
    }
    for (Pending& pending : due) Deliver(side, pending);
}

void World::ReadMail(Side side) {
    for (const Message& message : QueueOf(side).mailbox.Collect()) {
        const auto handler = mailHandlers_.find(message.kind);
        if (handler != mailHandlers_.end()) handler->second(side, message);
    }
}

void World::OnMail(const std::string& kind, MailHandler handler) { mailHandlers_[kind] = std::move(handler); }

bool CopyText(const std::string& text, char* out, size_t capacity) {
    if (!out || capacity == 0) return false;
    const size_t length = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return true;
}

}  // namespace standin
