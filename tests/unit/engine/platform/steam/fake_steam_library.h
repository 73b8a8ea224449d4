#pragma once

#include <string>

#include "engine/common/cvar/cvar.h"
#include "engine/platform/system.h"
#include "tests/unit/engine/platform/steam/fake_provider.h"

/// The tests' provider library, loaded, put back to its start and named in com_steamProvider, so that the host loads
/// it when it starts. A fixture makes it after the core or client whose cvars it sets.
class FakeSteamLibrary {
public:
    FakeSteamLibrary() : state_(Reset(library_)) {
        Cvar_Assign("com_steamProvider", path_.c_str(), false);
        Cvar_Assign("com_steamApi", "/steam/api.so", false);
    }

    /// What the library holds, which a test stages.
    FakeSteam* State() const { return state_; }

private:
    static FakeSteam* Reset(const ScopedLibrary& library) {
        ResetFakeSteamFunction reset = nullptr;
        Sys_BindSymbol(library.Handle(), "ResetFakeSteam", reset);
        return reset();
    }

    const std::string path_ = ZARN_FAKE_STEAM_PROVIDER;
    /// Keeps the library's state alive while the host loads and unloads it.
    ScopedLibrary library_{Sys_LoadLibrary(path_.c_str())};
    FakeSteam* state_;
};
