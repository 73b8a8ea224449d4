#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "abi/client/cgame_api.h"
#include "abi/game/configstrings.h"
#include "abi/game/events.h"
#include "abi/game/game_type.h"
#include "abi/world/contents.h"
#include "tests/support/box_world.h"

/// What a drop error of the module arrives as.
struct ClientGameError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Plays the engine and the server for the client game, and writes down all that the module does. One at a time.
///
/// A test edits `player`, `entities` and the configstrings, and calls Step to let the module see them. Every asset
/// registers unless it is in `missingAssets`, and is recorded by its name.
class FakeClientEngine {
public:
    static constexpr int kSnapshotInterval = 25;

    struct Sound {
        std::string name;
        int entity;  ///< kLocal for a sound without a place.
        int channel;
        static constexpr int kLocal = -2;
    };
    struct Picture {
        std::string shader;
        float x, y, width, height;
        Color colour;
    };
    struct Text {
        std::string text;
        float x, y, size;
        Color colour;
    };
    struct Polygon {
        std::string shader;
        std::vector<PolyVertex> vertices;
    };
    struct Light {
        Vec3 origin;
        float intensity;
        Vec3 colour;
    };
    struct Record {
        std::string printed;
        std::string consoleText;
        std::string music;
        std::vector<std::string> clientCommands;
        std::vector<Sound> sounds, loopSounds;
        std::vector<refEntity> entities;
        std::vector<Polygon> polygons;
        std::vector<Light> lights;
        std::vector<SceneDef> views;
        std::vector<Picture> pictures;
        std::vector<Text> texts;
        /// The models and names of the tags asked for.
        std::vector<std::pair<ModelHandle, std::string>> tagQueries;
    };

    /// A floor at height 0, with the local client 0 standing on it and one more player, client 1, in the match.
    explicit FakeClientEngine(GameType gameType = kGameFreeForAll);
    ~FakeClientEngine();

    /// Initialises the module, runs its first frames, and forgets what they recorded.
    void Start();

    /// Queues a snapshot of `player` and `entities`.
    void SendSnapshot(int serverTime);
    void DrawFrame(int frameTime);
    /// Sends a snapshot some time after the last frame, in which the player's commands are all answered, and draws it.
    void Step(int milliseconds = kSnapshotInterval);
    /// The same, drawn as a stereo pair: both eyes at one moment. `record` keeps what the second eye drew.
    void StepStereo(int milliseconds = kSnapshotInterval);
    /// Steps once with one more entity, which is only this event and takes its arguments from `state`.
    void SendEvent(EntityEvent event, entityState state = {});

    /// Once the module runs, these two reach it with the next snapshot.
    void SetConfigstring(int index, const std::string& text);
    void SendServerCommand(const std::string& line);
    void SetClient(int clientNum, const std::string& name, Team team, const std::string& moreInfo = "");
    /// True when the module took it.
    bool RunConsoleCommand(const std::string& line);

    void SetCvar(const std::string& name, const std::string& text);
    std::string Cvar(const std::string& name) const;

    /// Handles of all kinds are numbered together, and keep their numbers from one engine to the next.
    int HandleOf(const std::string& asset);
    std::string NameOf(int handle) const;

    /// These look through `record` for a name or a text that contains `part`.
    bool Heard(std::string_view part) const;
    bool Wrote(std::string_view part) const;
    bool Printed(std::string_view part) const;
    /// A model, a skin or a shader, in the scene or on the HUD.
    bool Drew(std::string_view part) const;

    Record record;

    playerState player{};
    std::vector<entityState> entities;
    int snapshotFlags = 0;
    int ping = 0;
    int time = 10000;  ///< Of the last frame.
    bool demoPlayback = false;
    std::vector<usercmd> userCommands;  ///< By number.

    BoxWorld world;
    std::vector<Bounds> inlineModels;  ///< From number 1.
    std::map<std::string, std::string> files;
    std::set<std::string> missingAssets;
    /// Where every tag of every model is, unturned.
    Vec3 tagOrigin = {0, 0, 12};
    std::map<int, std::string> bindings;
    std::set<uint64_t> mutedAccounts;
    int keyCatcher = 0;
    int videoWidth = 640, videoHeight = 480;

    /// A test may replace slots. No menu file can be loaded unless it does.
    CGameImportTable imports{};
    const CGameExportTable& module;

private:
    struct Internals;
    friend struct FakeImports;
    std::unique_ptr<Internals> internals_;
};
