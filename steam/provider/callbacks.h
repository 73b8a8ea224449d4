#pragma once

#include <cstdint>
#include <span>

#include "abi/steam/flat_api.h"

// The objects that Steam calls back while its run-callbacks exports run, and their registration.

namespace zarn::steam {

/// A callback whose data goes to one handler.
class RawCallback final : public CallbackBase {
public:
    using Handler = void (*)(const void* data);

    RawCallback(uint8_t flags, int32_t callbackId, uint32_t dataSize, Handler handler)
        : CallbackBase(flags, callbackId), dataSize_(dataSize), handler_(handler) {}

    void RunWithCall(void* data, bool ioFailure, SteamCallHandle) override {
        if (!ioFailure) Run(data);
    }
    void Run(void* data) override {
        if (handler_) handler_(data);
    }
    int32_t DataSize() override { return static_cast<int32_t>(dataSize_); }

private:
    uint32_t dataSize_;
    Handler handler_;
};

/// The completion of a Workshop query.
class UgcQueryCallResult final : public CallbackBase {
public:
    explicit UgcQueryCallResult(uint8_t flags) : CallbackBase(flags, kSteamUgcQueryCompletedId) {}

    void RunWithCall(void* data, bool ioFailure, SteamCallHandle call) override;
    void Run(void* data) override;
    int32_t DataSize() override;
};

/// The instance for the client's Workshop interface, or for the game server's.
UgcQueryCallResult& UgcQueryCallResultFor(bool gameServer);

// In the order in which they are registered.
std::span<RawCallback> ClientCallbacks();
std::span<RawCallback> GameServerCallbacks();
/// Only while the game server uses its own Workshop interface.
std::span<RawCallback> GameServerWorkshopCallbacks();

void RegisterCallbacks(std::span<RawCallback> callbacks);
void UnregisterCallbacks(std::span<RawCallback> callbacks);

}  // namespace zarn::steam
