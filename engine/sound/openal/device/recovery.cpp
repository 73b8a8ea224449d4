// Headsets get unplugged. The context and all of its objects survive a move to another output.

#include <algorithm>
#include <utility>

#include "engine/common/print.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/device.h"
#include "engine/sound/openal/device/names.h"

namespace {

constexpr int kPollIntervalMs = 1000;
constexpr int kRecoveryCooldownMs = 3000;

}  // namespace

// Tells whether the state could be read, not whether the device is connected. A failed read leaves
// `connected` empty.
bool OpenALDevice::queryConnected() {
    capabilities.connected = al.queryDeviceInt(device_, ALC_CONNECTED);
    return capabilities.connected.has_value();
}

// Returns false while the device is known to be lost. Between polls it answers from the last
// reading: at 16 ms a call, the 63rd call reaches 1008 ms and asks the device again.
bool OpenALDevice::pollDeviceConnection(int elapsedMs) {
    elapsedMs = std::clamp(elapsedMs, 0, kRecoveryCooldownMs);
    sincePollMs_ += elapsedMs;
    recoveryCooldownMs_ = std::max(recoveryCooldownMs_ - elapsedMs, 0);
    if (sincePollMs_ < kPollIntervalMs) return !capabilities.IsLost();
    sincePollMs_ = 0;
    if (!queryConnected()) return true;

    if (capabilities.IsLost()) {
        if (!std::exchange(disconnected_, true)) {
            Com_ConsolePrintf("^3WARNING: OpenAL playback device disconnected; use s_alRecoverDevice or snd_restart if "
                              "audio does not return\n");
        }
        if (!alCvars.autoRecover->integer || recoveryCooldownMs_ > 0) return false;
        // Set before the attempt, so that a failed one holds back the next: with a poll every 1000
        // ms, those after 1000 and 2000 ms are refused and the one after 3000 ms tries again.
        // Success clears it below.
        recoveryCooldownMs_ = kRecoveryCooldownMs;
        if (!recoverDevice(false)) return false;
    } else if (disconnected_) {
        Com_ConsolePrintf("OpenAL playback device reports connected again\n");
    }
    disconnected_ = false;
    recoveryCooldownMs_ = 0;
    return true;
}

// Ignores the cooldown and the autoRecover setting, but a failure here starts the cooldown for the
// automatic attempts.
void OpenALDevice::RecoverOnRequest(bool force) {
    recoveryCooldownMs_ = recoverDevice(force) ? 0 : kRecoveryCooldownMs;
    disconnected_ = capabilities.IsLost();
}

/// `attempt` takes a list of attributes, or null.
bool OpenALDevice::TryRecovery(const char* method, auto attempt) {
    // Reading an error also clears it, so each warning names the error of the attempt just before
    // it.
    const auto error = [&] { return OpenAL_AlcErrorName(al.alcGetError(device_)); };
    al.alcGetError(device_);
    if (!attempt(buildRecoveryAttributes(requested_).data())) {
        Com_ConsolePrintf(
            "^3WARNING: OpenAL device %s rejected requested attributes (%s); retrying without attributes\n", method,
            error());
        if (!attempt(nullptr)) {
            Com_ConsolePrintf("^3WARNING: OpenAL device %s failed (%s)\n", method, error());
            return false;
        }
    }
    reapplyAfterRecovery();
    return true;
}

void OpenALDevice::reapplyAfterRecovery() {
    capabilities.probeDeviceExtensions(al, device_);
    ConfigureContext();
}

bool OpenALDevice::recoverDevice(bool force) {
    // A state that cannot be read does not skip recovery. A skip counts as success for the
    // callers.
    if (queryConnected() && !capabilities.IsLost() && !force) {
        Com_ConsolePrintf(
            "OpenAL device recovery skipped: device still reports %s. Use s_alRecoverDevice force to reopen anyway.\n",
            OpenAL_ConnectionName(capabilities.connected));
        return true;
    }

    requested_ = OpenAL_RequestedAttributes(capabilities, false);
    // Null asks for the default device, and is also used when deviceFellBack is set, even if a
    // name was requested.
    const char* name = requestedName.empty() || deviceFellBack ? nullptr : requestedName.c_str();
    const auto reopen = capabilities.alcReopenDeviceSOFT;
    const auto reset = capabilities.alcResetDeviceSOFT;
    // Reset runs when reopen is missing or has failed both with and without attributes. Only
    // reopen takes a name; a reset stays on the device it has.
    if (reopen && TryRecovery("reopen", [&](const ALCint* attributes) { return reopen(device_, name, attributes); })) {
        Com_ConsolePrintf("OpenAL device recovery: reopened %s device '%s'\n", name ? "requested" : "default",
                          TextOr(activeName.c_str(), "unknown"));
    } else if (reset && TryRecovery("reset", [&](const ALCint* attributes) { return reset(device_, attributes); })) {
        Com_ConsolePrintf("OpenAL device recovery: reset active device '%s'\n", TextOr(activeName.c_str(), "unknown"));
    } else {
        Com_ConsolePrintf("^3WARNING: OpenAL device recovery is unavailable on this runtime; run snd_restart to "
                          "rebuild the backend\n");
        return false;
    }
    printCapabilityMatrix();
    return true;
}
