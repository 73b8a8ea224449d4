#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A lockstep scenario: scripted clients, their input, and a timeline of commands. docs/lockstep.md has the syntax.

constexpr int kMaxLockstepFrame = 100000000;

struct ScriptClient {
    std::string identifier;
    std::string userinfo;  ///< The info string that the client connects with.
    std::string address;   ///< For its "ip" key.
    int ping = 0;
};

struct TimelineEvent {
    /// The values are those of the recording.
    enum class Kind : uint8_t { kConsoleCommand, kClientCommand, kUserinfo };
    static constexpr int kNoClient = -1;

    int frame = 0;
    int line = 0;
    Kind kind = Kind::kConsoleCommand;
    int client = kNoClient;  ///< An index into the declared clients.
    std::string text;        ///< The command, or the userinfo key.
    std::string value;       ///< The userinfo value.
};

/// What a scripted client's commands are built from. Each value holds until an event changes it.
struct ScriptedInput {
    static constexpr int kAuto = -1;

    double pitch = 0, yaw = 0, roll = 0;     ///< In degrees.
    double dpitch = 0, dyaw = 0, droll = 0;  ///< Added after every frame.
    int buttons = 0;
    int anykey = kAuto;  ///< Whether to send the any-key button; by default, when anything is pressed.
    int weapon = kAuto;  ///< By default, the weapon in hand.
    int weaponprimary = 0;
    int fov = 0;
    int forward = 0, right = 0, up = 0;
    int delay = 0;  ///< Milliseconds by which the command's time lags the game's.
};

/// One bit for each member of ScriptedInput, in their order.
using InputFieldMask = uint32_t;

struct InputEvent {
    /// Copies the values that the line gave.
    void ApplyTo(ScriptedInput& input) const;

    int frame = 0;
    int line = 0;
    int client = 0;
    InputFieldMask mask = 0;
    ScriptedInput values;
};

/// Both lists of events are sorted by frame, and keep the script's order within a frame.
struct LockstepScript {
    std::vector<ScriptClient> clients;
    std::vector<TimelineEvent> timeline;
    std::vector<InputEvent> inputs;
};
