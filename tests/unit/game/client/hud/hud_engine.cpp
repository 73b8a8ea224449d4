/*
 * Implements the fake engine by filling an import table with small functions and handing it to the
 * client game. Drawing and sending calls append to the public lists of the current HudEngine, and
 * reading calls answer from its cvars and arguments. The functions capture nothing, so they find
 * that object through a file-wide pointer, and one engine can be in use at a time.
 */
#include "tests/unit/game/client/hud/hud_engine.h"

#include <cstring>

#include "game/client/hud/text.h"
#include "game/client/hud/text/screen.h"
#include "game/client/module/engine_calls.h"
#include "game/client/state/state.h"

namespace {

HudEngine* engine = nullptr;
// Drawing calls carry no colour of their own; each picture or text copies the one set last.
Color drawColour = kColorWhite;

// Cuts the text to fit and ends it with a zero: "hello" into 4 bytes gives "hel". A size of zero
// or less writes nothing.
void CopyOut(const std::string& text, char* buffer, int size) {
    if (size <= 0) return;
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

std::string Joined(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

}  // namespace

HudEngine::HudEngine(int videoWidth, int videoHeight) {
    engine = this;
    imports_.SetDrawColour = [](const Color* colour) { drawColour = colour ? *colour : kColorWhite; };
    imports_.DrawPicture = [](float x, float y, float w, float h, float s0, float t0, float s1, float t1,
                              ShaderHandle) {
        engine->pictures.push_back({x, y, w, h, s0, t0, s1, t1, drawColour});
    };
    imports_.DrawRetailText = [](float x, float y, const char* text, int, float size, int, float*, int force) {
        engine->texts.push_back({text, x, y, size, force != 0, drawColour});
    };
    imports_.MeasureRetailText = [](const char* text, const char*, int font, float size, int limit,
                                    TextBounds* bounds) {
        // A limit of zero or less measures the whole text. Four characters at size 10 in the
        // normal font are 4 x 5 = 20 wide; with a limit of 2 they are 10.
        const size_t count = limit > 0 ? std::min(std::strlen(text), static_cast<size_t>(limit)) : std::strlen(text);
        const float glyphWidth = font == kHudFontNormal ? size / 2 : size / 4;
        const float width = static_cast<float>(count) * glyphWidth;
        if (bounds) *bounds = {0, 0, width, size, size};
        return TextExtent{width, size};
    };
    imports_.QueueReliableCommand = [](const char* text) { engine->reliableCommands.emplace_back(text); };
    imports_.QueueConsoleText = [](const char* text) { engine->consoleText += text; };
    imports_.SetCvar = [](const char* name, const char* text) { engine->cvars[name] = text; };
    imports_.CvarStringInto = [](const char* name, char* buffer, int size) {
        // Looking up an unknown name adds it to the map with an empty text, which is what the
        // caller then reads.
        CopyOut(engine->cvars[name], buffer, size);
    };
    imports_.ArgumentCount = [] { return static_cast<int>(engine->arguments.size()); };
    imports_.ArgumentInto = [](int index, char* buffer, int size) {
        CopyOut(index >= 0 && index < static_cast<int>(engine->arguments.size()) ? engine->arguments[index] : "",
                buffer, size);
    };
    // Starts at word 1, leaving out the command's own name.
    imports_.AllArgumentsInto = [](char* buffer, int size) { CopyOut(Joined(engine->arguments, 1), buffer, size); };
    imports_.RegisterUnmippedShader = [](const char*) -> ShaderHandle { return 1; };
    imports_.StartLocalSound = [](SoundHandle, int) {};
    // From the origin down the x axis, with a field of view of 90 degrees both ways.
    imports_.ProjectionMatrices = [](const Vec3& point, Vec4& eye, Vec4& clip) {
        eye = {point.x, point.y, point.z, 1};
        // Depth becomes w, so a point at (100, 0, 0) lands in the middle of the screen and one at
        // (100, 100, 0) on its left edge.
        clip = {-point.y, point.z, 0, point.x};
    };
    imports_.ProjectToScreen = [](const Vec4& clip, Vec4& device, Vec4& screen) {
        device = {clip.x / clip.w, clip.y / clip.w, 0, 1};
        screen = {(device.x + 1) / 2 * static_cast<float>(cgs.glConfig.videoWidth),
                  (device.y + 1) / 2 * static_cast<float>(cgs.glConfig.videoHeight), 0, 1};
    };
    CG_UseImports(&imports_);
    CG_ClearState();
    // Comes after the state is cleared, so that the window size is written into the fresh state.
    Resize(videoWidth, videoHeight);
}

HudEngine::~HudEngine() {
    // The table is a member of this object, so the client game must let go of it before it is
    // destroyed.
    CG_UseImports(nullptr);
    engine = nullptr;
}

void HudEngine::Resize(int videoWidth, int videoHeight) {
    cgs.glConfig.videoWidth = videoWidth;
    cgs.glConfig.videoHeight = videoHeight;
    cgs.screen = CG_PlaceVirtualScreen(videoWidth, videoHeight);
}

std::vector<std::string> HudEngine::ReadableTexts() const {
    std::vector<std::string> readable;
    for (const Text& text : texts) {
        if (!text.forceColour) readable.push_back(text.text);
    }
    return readable;
}

void SetTestConfigstring(int index, const char* text) {
    GameStateRecord& state = cgs.gameState;
    // Offset 0 is kept for configstrings that were not set, so the first text goes to 1: "1000"
    // fills 1 to 5 and leaves usedChars at 6. Setting an index again appends the new text and
    // moves the offset to it.
    if (state.usedChars == 0) state.usedChars = 1;
    const size_t length = std::strlen(text);
    std::memcpy(state.stringData + state.usedChars, text, length + 1);
    state.stringOffsets[index] = state.usedChars;
    state.usedChars += static_cast<int32_t>(length + 1);
}
