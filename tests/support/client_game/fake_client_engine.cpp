/*
 * Stands in for the engine that the client game module runs in, so that tests can feed it
 * snapshots and look at what it drew, played and printed. The module calls back through a table of
 * plain functions, which reach the current engine through one global pointer. What the module asks
 * for is answered from the test's public fields and from Internals; what it puts out is added to
 * `record`. A test builds the engine, adjusts it, calls Start once, and then moves time on with
 * the Step methods or SendEvent. Nothing happens between those calls.
 */
#include "tests/support/client_game/fake_client_engine.h"

#include <algorithm>
#include <cstring>

#include "abi/game/weapons.h"
#include "base/math/trig.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/module/exports.h"
#include "game/shared/animation.h"
#include "game/shared/match_flags.h"
#include "game/shared/player_body.h"

// What the import functions need between calls but a test reaches only through methods.
struct FakeClientEngine::Internals {
    struct Cvar {
        std::string name, text;
        // Starts at 1 and grows with each real change of text. RefreshCvar compares it with the
        // module's own count.
        int changes;
    };

    bool started = false;
    std::vector<Cvar> cvars;
    // Maps a name to its place in `cvars`, which is also the handle that the module holds. Cvars
    // are never removed, so handles stay good.
    std::map<std::string, int> cvarNumbers;
    std::map<int, std::string> configstrings;
    // The empty entry at 0 makes the first real command number 1.
    std::vector<std::string> serverCommands = {""};  ///< By sequence number.
    std::vector<std::string> arguments;
    std::map<int, CGameSnapshot> snapshots;
    // Numbers start at 1, so 0 means that none has been sent.
    int latestSnapshot = 0;
    int nextEventEntity = 0;
    // The contents of the last file opened. There is just one, so opening a second file replaces
    // the first.
    std::string openFile;
    Bounds temporaryBox{};
    Color drawColour = kColorWhite;
    SceneDef view{};

    // Replaces the arguments of the previous line. The loop goes by the kind of token and not by
    // its text, so an empty token does not end it.
    void Tokenize(const std::string& line) {
        arguments.clear();
        TextCursor cursor(line.c_str());
        cursor.wordsBeyondAscii = true;
        while (B_NextTokenAnyLine(cursor), cursor.kind != TokenKind::kEndOfText) arguments.push_back(cursor.token);
    }
};

namespace {

constexpr size_t kKeptSnapshots = 32;
constexpr int kFirstEventEntity = 900;
constexpr int kEventEntities = 100;
/// Every glyph is this share of the font's size wide.
constexpr float kGlyphWidth = 0.5f;

// The table holds functions without a context argument, so they find their engine here. Only one
// engine may live at a time: a second would take the pointer over, and whichever goes first would
// clear it.
FakeClientEngine* engine = nullptr;

/// Assets by handle, kept from one engine to the next: the module is not unloaded between them, and a handle that it
/// keeps for good must go on naming what it named.
struct AssetNames {
    // Handle 0 is taken by the empty name, so that an asset that is unset or missing has a name to
    // look up.
    std::vector<std::string> names = {""};
    std::map<std::string, int> handles;
};
AssetNames assetNames;

void CopyOut(const std::string& text, char* buffer, int size) { B_strncpyz(buffer, text.c_str(), size); }

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

}  // namespace

/// The slots of the import table, by subject.
struct FakeImports {
    using Engine = FakeClientEngine;

    static Engine::Internals& State() { return *engine->internals_; }
    static Engine::Record& Log() { return engine->record; }

    // Copies a cvar into the module's handle, but only when its change count has moved on. A text
    // such as "0x1F" gets the integer 31 from the digits after the prefix, or 0 when they are not
    // valid hex. A handle that was never given out throws.
    static void RefreshCvar(ModuleCvarHandle* handle) {
        const auto& cvar = State().cvars.at(handle->handle);
        if (handle->modificationCount == cvar.changes) return;
        const bool hexadecimal = cvar.text.starts_with("0x");
        handle->modificationCount = cvar.changes;
        handle->value = B_TextToFloat(cvar.text);
        handle->integer =
            hexadecimal ? static_cast<int>(B_ParseHex(cvar.text.substr(2)).value_or(0)) : B_TextToInt(cvar.text);
        B_strncpyz(handle->text, cvar.text);
    }

    static void FillConsole(CGameImportTable& table) {
        table.PrintText = [](const char* text) { Log().printed += text; };
        // The module does not expect this call to return, so an exception carries the error
        // through its frames to the test.
        table.RaiseError = [](const char* text) { throw ClientGameError(text); };
        table.ElapsedMilliseconds = [] { return engine->time; };
        // The clock is fixed at 12:34 on the 5th, in the year 1900 + 130 = 2030, so that anything
        // drawn from it is the same on each run. The comma makes the function return 0 after the
        // assignment.
        table.LocalRealTime = [](CalendarTime* time) {
            return *time = {.minute = 34, .hour = 12, .dayOfMonth = 5, .yearsSince1900 = 130}, 0;
        };
        // The module's default applies only if the cvar does not exist yet, so a test can set a
        // value before Start and have it kept. The new handle has a change count of 0 while a
        // cvar's is at least 1, so the refresh always fills it in.
        table.RegisterCvar = [](ModuleCvarHandle* handle, const char* name, const char* text, CvarFlags) {
            if (!State().cvarNumbers.contains(name)) engine->SetCvar(name, text);
            if (!handle) return;
            *handle = {.handle = State().cvarNumbers[name]};
            RefreshCvar(handle);
        };
        table.RefreshCvar = RefreshCvar;
        table.SetCvar = [](const char* name, const char* text) { engine->SetCvar(name, text); };
        table.CvarStringInto = [](const char* name, char* buffer, int size) {
            CopyOut(engine->Cvar(name), buffer, size);
        };
        table.CvarValue = [](const char* name) { return B_TextToFloat(engine->Cvar(name)); };
        table.ArgumentCount = [] { return static_cast<int>(State().arguments.size()); };
        table.ArgumentInto = [](int index, char* buffer, int size) {
            // An index outside the arguments gives an empty text, not an error.
            CopyOut(B_InRange(index, std::ssize(State().arguments)) ? State().arguments[index] : "", buffer, size);
        };
        table.AllArgumentsInto = [](char* buffer, int size) {
            std::string all;
            // Leaves out the command's name and joins the rest with single spaces, whatever
            // spacing the line had.
            for (size_t i = 1; i < State().arguments.size(); ++i) all += (i > 1 ? " " : "") + State().arguments[i];
            CopyOut(all, buffer, size);
        };
        table.QueueConsoleText = [](const char* text) { Log().consoleText += text; };
        table.QueueReliableCommand = [](const char* text) { Log().clientCommands.push_back(text); };
        // Names need no registering, as RunConsoleCommand asks the module directly.
        table.AddCommand = [](const char*) {};
    }

    static void FillKeys(CGameImportTable& table) {
        table.IsKeyDown = [](int) { return 0; };
        table.GetKeyCatcher = [] { return engine->keyCatcher; };
        table.SetKeyCatcher = [](int bits) { engine->keyCatcher = bits; };
        // Gives the first key whose binding matches the whole text, or -1 when there is none.
        table.FindKeyForBinding = [](const char* binding) {
            for (const auto& [key, text] : engine->bindings) {
                if (text == binding) return key;
            }
            return -1;
        };
        table.KeyNameInto = [](int key, char* buffer, int size) { CopyOut({static_cast<char>(key)}, buffer, size); };
    }

    // Assets listed as missing get 0 and no entry in the names. All others are accepted, whether
    // or not `files` has them.
    static int RegisterAsset(const char* name) {
        return engine->missingAssets.contains(name) ? 0 : engine->HandleOf(name);
    }

    static void FillAssets(CGameImportTable& table) {
        // The handle is 1 or 0 and says only whether the file exists. A missing file returns -1,
        // which tells it apart from an empty one with length 0.
        table.OpenFile = [](const char* path, FileHandle* handle, FileMode) {
            const bool exists = engine->files.contains(path);
            *handle = exists;
            State().openFile = exists ? engine->files[path] : "";
            return exists ? static_cast<int>(State().openFile.size()) : -1;
        };
        // No position is kept: each read starts at the beginning and copies at most `length`
        // bytes, without a terminator.
        table.ReadFromFile = [](void* buffer, int length, FileHandle) {
            State().openFile.copy(static_cast<char*>(buffer), length);
        };
        table.CloseFile = [](FileHandle) {};
        table.ListFiles = [](const char* directory, const char*, char* buffer, int) {
            buffer[0] = '\0';
            const auto inside = [&](const auto& file) { return file.first.starts_with(directory); };
            return static_cast<int>(std::count_if(engine->files.begin(), engine->files.end(), inside));
        };
        table.ScriptLoadSource = [](const char*) { return 0; };
        table.LoadCollisionMap = table.LoadWorld = [](const char*) {};
        // All kinds of asset share one range of handles, so NameOf can name a handle without being
        // told its kind.
        table.RegisterModel = table.RegisterSkin = table.RegisterShader = table.RegisterUnmippedShader = RegisterAsset;
        table.RegisterSound = [](const char* path, int) { return RegisterAsset(path); };
        table.RegisterFont = [](const char*, int, FontInfo*) {};
        table.RemapShader = [](const char*, const char*, const char*) {};
        table.HunkMemoryLeft = [] { return 64 << 20; };
        table.ModelBounds = [](ModelHandle, Vec3& mins, Vec3& maxs) { mins = Splat(-8), maxs = Splat(8); };
        // Every tag sits at the same origin, unrotated, and is always found. The query is logged
        // so that a test can see which tag was asked for on which model.
        table.InterpolateTag = [](TagOrientation& tag, ModelHandle model, int, int, float, const char* name) {
            Log().tagQueries.emplace_back(model, name);
            return tag = {engine->tagOrigin, kIdentityAxis}, 1;
        };
    }

    // Builds the boxes that a collision handle stands for. The world ignores `origin`, while the
    // temporary box and the inline models are moved by it. Handle 1 is the first inline model,
    // hence the subtraction, and a handle past the last one throws.
    static BoxWorld ShapeOf(ClipHandle model, Vec3 origin) {
        if (model == kClipWorld) return engine->world;
        if (model == kClipBox) return {{{State().temporaryBox.Moved(origin), kContentsBody}}};
        return {{{engine->inlineModels.at(model - 1).Moved(origin)}}};
    }

    static void FillCollision(CGameImportTable& table) {
        // The world counts as a model too, so two inline models give 3.
        table.InlineModelCount = [] { return static_cast<int>(engine->inlineModels.size()) + 1; };
        table.InlineModelHandle = [](int number) { return number; };
        // There is only one temporary box, so each call changes what kClipBox means from then on.
        table.BoxModelHandle = [](const Vec3& mins, const Vec3& maxs) {
            return State().temporaryBox = {mins, maxs}, kClipBox;
        };
        table.ContentsAtPoint = [](const Vec3& point, ClipHandle model) {
            return ShapeOf(model, {}).ContentsAt(point);
        };
        // The rotation is ignored: a moved shape keeps its sides along the axes.
        table.ContentsAtTransformedPoint = [](const Vec3& point, ClipHandle model, const Vec3& origin, const Vec3&) {
            return ShapeOf(model, origin).ContentsAt(point);
        };
        // Both box corners are read through their pointers, so neither may be null, even when a
        // single point is swept.
        table.SweepTransformedBox = [](TraceResult& result, const Vec3& start, const Vec3& end, const Vec3* mins,
                                       const Vec3* maxs, ClipHandle model, int mask, const Vec3& origin, const Vec3&) {
            result = ShapeOf(model, origin).Sweep(start, *mins, *maxs, end, mask);
        };
        table.SweepBox = [](TraceResult& result, const Vec3& start, const Vec3& end, const Vec3* mins, const Vec3* maxs,
                            ClipHandle model,
                            int mask) { result = ShapeOf(model, {}).Sweep(start, *mins, *maxs, end, mask); };
    }

    static void FillSound(CGameImportTable& table) {
        table.StartSound = [](const Vec3*, int entity, int channel, SoundHandle sound) {
            Log().sounds.push_back({engine->NameOf(sound), entity, channel});
        };
        table.StartLocalSound = [](SoundHandle sound, int channel) {
            Log().sounds.push_back({engine->NameOf(sound), Engine::Sound::kLocal, channel});
        };
        table.AddLoopSound = [](int entity, const Vec3&, const Vec3&, SoundHandle sound) {
            Log().loopSounds.push_back({engine->NameOf(sound), entity, kChannelAuto});
        };
        // Ending a loop sound leaves the record as it is. Loop sounds pile up there until `record`
        // itself is reset.
        table.BeginLoopSoundFrame = table.ClearLoopSoundsDirect = table.StopMusic = [] {};
        table.UpdateSoundOrigin = [](int, const Vec3&) {};
        table.SetListener = [](int, const Vec3&, const Axis&, int) {};
        table.StartMusic = [](const char* intro, const char*) { Log().music = intro; };
    }

    static void FillScene(CGameImportTable& table) {
        table.ClearScene = [] {};
        table.AddEntity = [](const refEntity& entity) { Log().entities.push_back(entity); };
        table.AddPolygon = [](ShaderHandle shader, int count, const PolyVertex* vertices) {
            // The vertices are copied, since the module may reuse its array after the call.
            Log().polygons.push_back({engine->NameOf(shader), {vertices, vertices + count}});
        };
        table.AddLight = [](const Vec3& origin, float intensity, float r, float g, float b) {
            Log().lights.push_back({origin, intensity, {r, g, b}});
        };
        // A decal always finds a surface that takes it whole.
        table.MarkDecalFragments = [](int count, const Vec3* points, const Vec3&, int, Vec3* out, int,
                                      DecalFragment* fragments) {
            std::copy_n(points, count, out);
            // One fragment covers all the points, starting at the first. The limits that the
            // module passes are not looked at, so its buffers must have room for `count` points
            // and one fragment.
            return fragments[0] = {0, count}, 1;
        };
        // The view is kept as well as logged, because the projections below work from the last one
        // rendered.
        table.RenderView = [](const SceneDef* scene) { Log().views.push_back(State().view = *scene); };
        // Turns a world point into clip coordinates, with the distance ahead as w; the other
        // matrix is left alone. The view's axes point forward, left and up, so the sideways part
        // is negated to grow to the right. With a field of view of 90 degrees, a point 100 ahead
        // and 50 to the right gives x = 50 and w = 100.
        table.ProjectionMatrices = [](const Vec3& point, Vec4&, Vec4& clip) {
            const SceneDef& view = State().view;
            const Vec3 local = B_VecRotate(point - view.viewOrigin, view.viewAxis);
            const auto slope = [](float fov) { return B_Tan(fov / 2 * kRadiansPerDegree); };
            clip = {-local.y / slope(view.fovX), local.z / slope(view.fovY), 0, local.x};
        };
        table.ProjectToScreen = [](const Vec4& clip, Vec4& device, Vec4& screen) {
            device = clip * (1 / clip.w);
            // Maps -1 to 1 onto the view's size: a device x of 0.5 in a view 640 wide becomes 1.5
            // / 2 * 640 = 480. The y value grows upwards, from the bottom edge.
            screen = {(device.x + 1) / 2 * State().view.width, (device.y + 1) / 2 * State().view.height};
        };
    }

    static void FillScreen(CGameImportTable& table) {
        table.CopyGLConfig = [](ModuleGlConfig* config) {
            *config = {.videoWidth = engine->videoWidth, .videoHeight = engine->videoHeight};
        };
        // The module may ask for this while it is in the middle of a call, so its DrawFrame is
        // entered again. The engine's own time does not change.
        table.RefreshScreen = [] { engine->module.DrawFrame(0, kStereoCenter, false); };
        table.AdvertRendererPass = [] {};
        table.AdvertSetFrame = [](int) {};
        // A null colour resets to white. The colour stays set for all later pictures and texts.
        table.SetDrawColour = [](const Color* colour) { State().drawColour = colour ? *colour : kColorWhite; };
        table.DrawPicture = [](float x, float y, float width, float height, float, float, float, float,
                               ShaderHandle shader) {
            Log().pictures.push_back({engine->NameOf(shader), x, y, width, height, State().drawColour});
        };
        // Records the text as cut to `limit`. A negative limit turns into a huge one in the cast
        // and so keeps it all.
        table.DrawRetailText = [](float x, float y, const char* text, int, float size, int limit, float*, int) {
            Log().texts.push_back(
                {std::string(text).substr(0, static_cast<size_t>(limit)), x, y, size, State().drawColour});
        };
        table.MeasureRetailText = [](const char* text, const char*, int, float size, int limit, TextBounds* bounds) {
            // Ten characters at size 24 are 10 * 24 * 0.5 = 120 wide. Bytes are counted, so a
            // letter of two bytes is twice as wide.
            const float width = std::min(std::strlen(text), static_cast<size_t>(limit)) * size * kGlyphWidth;
            if (bounds) *bounds = {0, -size, width, 0, size};
            return TextExtent{width, size};
        };
    }

    static void FillConnection(CGameImportTable& table) {
        table.CopyGameState = [](GameStateRecord& state) {
            // The characters start at offset 1, so that an index without a configstring, whose
            // offset is 0, reads as empty.
            state = {.usedChars = 1};
            for (const auto& [index, text] : State().configstrings) {
                // Leaves out a text that would not fit along with its terminator; shorter ones
                // after it may still go in.
                if (state.usedChars + text.size() >= sizeof state.stringData) continue;
                state.stringOffsets[index] = state.usedChars;
                // Counts one more for the terminator, which is already there because the record
                // was zeroed. "abc" at offset 1 puts the next text at 5.
                state.usedChars += static_cast<int>(text.copy(state.stringData + state.usedChars, text.size())) + 1;
            }
        };
        table.LatestSnapshotNumber = [](int& number, int& serverTime) {
            number = State().latestSnapshot;
            serverTime = number > 0 ? State().snapshots[number].serverTime : 0;
        };
        // Returns 0 for a snapshot that was never sent or has already been dropped, and then
        // leaves the module's copy untouched.
        table.FetchSnapshot = [](int number, CGameSnapshot* snapshot) {
            return State().snapshots.contains(number) ? *snapshot = State().snapshots[number], 1 : 0;
        };
        // The command's words become the current arguments, which the module then reads as it
        // would those of a console command. A sequence number that does not exist throws.
        table.FetchServerCommand = [](int sequence) {
            return State().Tokenize(State().serverCommands.at(sequence)), 1;
        };
        table.LatestCommandNumber = [] { return static_cast<int>(engine->userCommands.size()) - 1; };
        table.FetchUserCmd = [](int number, usercmd& command) {
            return B_InRange(number, std::ssize(engine->userCommands)) ? command = engine->userCommands[number], 1 : 0;
        };
        table.SetUserCmdExtras = [](int, int, int, float) {};
        table.IsSteamIdMuted = [](uint64_t account) -> int { return engine->mutedAccounts.contains(account); };
    }

    static void Fill(CGameImportTable& table) {
        for (const auto fill :
             {FillConsole, FillKeys, FillAssets, FillCollision, FillSound, FillScene, FillScreen, FillConnection}) {
            fill(table);
        }
    }
};

// The module gets the table's address before the table is filled, so nothing may call into the
// module until Fill has run. The rest sets up a small playable level: a floor, one player model,
// two clients and a living player. Tests may change any of it before Start.
FakeClientEngine::FakeClientEngine(GameType gameType)
    : module(CG_BindEngine(&imports)), internals_(std::make_unique<Internals>()) {
    engine = this;
    FakeImports::Fill(imports);
    // The floor's top is at height 0.
    world.blocks.push_back({{{-4096, -4096, -64}, {4096, 4096, 0}}});

    files["ui/hud.txt"] = "{ }";
    const std::string model = "models/players/tarsik/";
    // Makes names such as lower_red.skin and icon_red.tga, for each part with each skin. The
    // contents are just something that is not empty.
    for (const std::string part : {"lower_", "upper_", "head_", "icon_"}) {
        for (const char* skin : {"default", "red", "blue", "pm"})
            files[model + part + skin + (part == "icon_" ? ".tga" : ".skin")] = "-";
    }
    // Each line starts at ten times its index, so the first number shows which animation it
    // belongs to: index 3 reads "30 10 0 20".
    for (int i = 0; i < kAnimationsInFile; ++i) files[model + "animation.cfg"] += std::to_string(i * 10) + " 10 0 20\n";

    SetConfigstring(kConfigGameVersion, kGameName);
    SetConfigstring(kConfigServerInfo, "\\mapname\\flat\\sv_maxclients\\8\\g_startingHealth\\100\\g_itemHeight\\35"
                                       "\\g_weaponRespawn\\5\\g_gametype\\" +
                                           std::to_string(gameType));
    const bool teams = IsTeamGame(gameType);
    SetClient(0, "Ann", teams ? kTeamRed : kTeamFree);
    SetClient(1, "Bob", teams ? kTeamBlue : kTeamFree);

    // The player stands at rest, with the feet kGap above the floor where a sweep down would leave
    // them. A body reaching 24 below its origin would have it at 24.125.
    player = {.origin = {0, 0, BoxWorld::kGap - kPlayerMins.z},
              .gravity = kDefaultGravity,
              .speed = 320,
              .groundEntityNum = kEntityWorld,
              .legsAnim = kLegsIdle,
              .torsoAnim = kTorsoStand,
              .weapon = kWeaponMachineGun,
              .viewheight = kStandingViewHeight};
    player.stats[kStatHealth] = player.stats[kStatMaxHealth] = player.ammo[kWeaponMachineGun] = 100;
    player.stats[kStatWeapons] = WeaponBit(kWeaponGauntlet) | WeaponBit(kWeaponMachineGun);
    player.ammo[kWeaponGauntlet] = kUnlimitedAmmo;
    player.persistant[kPersistTeam] = teams ? kTeamRed : kTeamFree;
}

FakeClientEngine::~FakeClientEngine() { engine = nullptr; }

// No snapshot exists while the module initialises. From then on, changed configstrings are
// announced by command. Two steps follow so that the module has one snapshot to draw and another
// to move on to, and clearing the record leaves a test with only what it causes itself.
void FakeClientEngine::Start() {
    module.Init(0, 0, player.clientNum);
    internals_->started = true;
    Step();
    Step();
    record = {};
}

void FakeClientEngine::SendSnapshot(int serverTime) {
    auto& snapshots = internals_->snapshots;
    // The map is sorted by number, so its first entry is the oldest. Dropping it before the
    // insertion keeps the number of snapshots at or below the limit.
    if (snapshots.size() == kKeptSnapshots) snapshots.erase(snapshots.begin());
    CGameSnapshot& snapshot = snapshots[++internals_->latestSnapshot];
    snapshot.flags = snapshotFlags;
    snapshot.ping = ping;
    snapshot.serverTime = serverTime;
    snapshot.player = player;
    snapshot.entityCount = static_cast<int>(entities.size());
    std::copy_n(entities.begin(), std::min<size_t>(entities.size(), kMaxCGameSnapshotEntities), snapshot.entities);
    // Tells the module how far to read the server commands: the number of the last one queued so
    // far.
    snapshot.serverCommandSequence = static_cast<int>(internals_->serverCommands.size()) - 1;
}

void FakeClientEngine::DrawFrame(int frameTime) { module.DrawFrame(time = frameTime, kStereoCenter, demoPlayback); }

void FakeClientEngine::Step(int milliseconds) {
    // `time` itself moves on only in DrawFrame, so the sum is made here: from 1000, a step of 50
    // puts the command, the snapshot and the frame all at 1050. The snapshot must be sent before
    // the frame that is to show it.
    player.commandTime = time + milliseconds;
    userCommands.push_back({.serverTime = player.commandTime});
    SendSnapshot(player.commandTime);
    DrawFrame(player.commandTime);
}

void FakeClientEngine::StepStereo(int milliseconds) {
    player.commandTime = time += milliseconds;
    userCommands.push_back({.serverTime = player.commandTime});
    SendSnapshot(player.commandTime);
    module.DrawFrame(time, kStereoLeft, demoPlayback);
    // Both eyes draw the same moment. Dropping the left eye's output leaves only the right eye's
    // in the record.
    record = {};
    module.DrawFrame(time, kStereoRight, demoPlayback);
}

// Puts an event entity into a single snapshot and takes it out again afterwards. Successive events
// get the numbers 900 to 999 in turn, so that the module does not take one for a repeat of the
// last; the 101st uses 900 again.
void FakeClientEngine::SendEvent(EntityEvent event, entityState state) {
    state.number = kFirstEventEntity + internals_->nextEventEntity++ % kEventEntities;
    state.eType = int{ET_EVENT_BASE} + event;
    entities.push_back(state);
    Step();
    entities.pop_back();
}

// The text is stored first, as the command carries only the index and the module fetches the new
// text itself. Before Start nothing is announced, because the module reads everything when it
// initialises.
void FakeClientEngine::SetConfigstring(int index, const std::string& text) {
    internals_->configstrings[index] = text;
    if (internals_->started) SendServerCommand("cs " + std::to_string(index));
}

// The module learns of the command from the next snapshot, so a step is needed before it has any
// effect.
void FakeClientEngine::SendServerCommand(const std::string& line) { internals_->serverCommands.push_back(line); }

// `moreInfo` goes in front of the usual keys and must consist of whole pairs, each key and value
// led by a backslash. The name goes in as it is, so a backslash in it would upset the pairs.
void FakeClientEngine::SetClient(int clientNum, const std::string& name, Team team, const std::string& moreInfo) {
    SetConfigstring(kConfigPlayers + clientNum, moreInfo + "\\n\\" + name + "\\t\\" + std::to_string(team) +
                                                    "\\model\\tarsik\\hc\\100\\c1\\1\\c2\\4");
}

// The result is the module's own answer to the command. The line's words stay the current
// arguments until another line or server command replaces them.
bool FakeClientEngine::RunConsoleCommand(const std::string& line) {
    internals_->Tokenize(line);
    return module.ConsoleCommand();
}

void FakeClientEngine::SetCvar(const std::string& name, const std::string& text) {
    auto& cvars = internals_->cvars;
    const auto [entry, added] = internals_->cvarNumbers.emplace(name, static_cast<int>(cvars.size()));
    if (added) cvars.push_back({name, text, 1});
    Internals::Cvar& cvar = cvars[entry->second];
    // Setting the same text again does not count as a change. A new cvar was stored with this text
    // just above, so it stays at 1.
    cvar.changes += cvar.text != text;
    cvar.text = text;
}

std::string FakeClientEngine::Cvar(const std::string& name) const {
    const auto entry = internals_->cvarNumbers.find(name);
    return entry == internals_->cvarNumbers.end() ? "" : internals_->cvars[entry->second].text;
}

// Gives an asset the same handle for as long as the process runs, adding it on first use. The
// emplace does nothing when the name is known, so the list and the map stay in step.
int FakeClientEngine::HandleOf(const std::string& asset) {
    const auto [entry, added] = assetNames.handles.emplace(asset, static_cast<int>(assetNames.names.size()));
    if (added) assetNames.names.push_back(asset);
    return entry->second;
}

// Throws for a handle that was never given out, and gives an empty name for 0.
std::string FakeClientEngine::NameOf(int handle) const { return assetNames.names.at(handle); }

// Looks through started and looping sounds alike, for a part of the name.
bool FakeClientEngine::Heard(std::string_view part) const {
    const auto matches = [&](const Sound& sound) { return Contains(sound.name, part); };
    return std::ranges::any_of(record.sounds, matches) || std::ranges::any_of(record.loopSounds, matches);
}

// Each drawn text is searched by itself, so words that the module draws in separate calls cannot
// be found together.
bool FakeClientEngine::Wrote(std::string_view part) const {
    return std::ranges::any_of(record.texts, [&](const Text& text) { return Contains(text.text, part); });
}

bool FakeClientEngine::Printed(std::string_view part) const { return Contains(record.printed, part); }

bool FakeClientEngine::Drew(std::string_view part) const {
    const auto uses = [&](const refEntity& entity) {
        // The names are joined with spaces, so that a part without one cannot match across the end
        // of one name and the start of the next.
        return Contains(NameOf(entity.model) + ' ' + NameOf(entity.customSkin) + ' ' + NameOf(entity.customShader),
                        part);
    };
    const auto shows = [&](const auto& flat) { return Contains(flat.shader, part); };
    return std::ranges::any_of(record.entities, uses) || std::ranges::any_of(record.polygons, shows) ||
           std::ranges::any_of(record.pictures, shows);
}
