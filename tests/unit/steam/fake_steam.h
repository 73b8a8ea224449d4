#pragma once

#include <gmock/gmock.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "abi/steam/flat_api.h"
#include "abi/steam/provider.h"

/// Steam as the provider's tests see it: a library whose exports are this table, with some left out at will. The
/// provider finds it at kFakeSteamPath; the environment and the clock are the fake's too.
struct FakeSteam {
    static constexpr const char* kPath = "/steam/api.so";
    static constexpr uint32_t kAppId = 480;
    /// The signed-in user.
    static constexpr uint64_t kUser = 1001;

    FakeSteam();

    /// Lets the game server's settings and logon through, doing nothing.
    void ServeGames();

    /// The callback that Steam would call for an id (client or game server), or null.
    CallbackBase* Registered(int32_t callbackId, uint8_t flags = kSteamCallbackClient) const;
    /// Delivers a record to the registered callback, as the run-callbacks exports do.
    template <typename Record>
    void Deliver(int32_t callbackId, Record record, uint8_t flags = kSteamCallbackClient) const {
        CallbackBase* const callback = Registered(callbackId, flags);
        ASSERT_TRUE(callback) << callbackId;
        ASSERT_EQ(callback->DataSize(), static_cast<int32_t>(sizeof(record)));
        callback->Run(&record);
    }

    SteamFlatApi api;
    std::set<std::string> missing;
    bool present = true;
    bool initialises = true;

    std::vector<CallbackBase*> callbacks;
    std::vector<std::pair<CallbackBase*, SteamCallHandle>> callResults;
    std::map<std::string, std::string> environment;
    int64_t now = 1000;
    bool gameServerLoggedOn = false;

    std::vector<ZarnSteamEvent> events;
    std::vector<std::string> logs;
};

/// A fresh fake for each test; the provider is stopped first.
FakeSteam& ResetFakeSteam();
FakeSteam& Fake();

ZarnSteamHost TestHost();
ZarnSteamStartup TestStartup(uint32_t modeBits, const char* path = FakeSteam::kPath);
/// Starts the provider against the fake; returns what start answered.
int32_t StartFake(uint32_t modeBits);

/// Interface pointers that the fake's accessors hand out; nothing behind them is read.
template <typename Interface>
Interface* FakeInterface() {
    static char place;
    return reinterpret_cast<Interface*>(&place);
}
