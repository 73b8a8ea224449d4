#pragma once

#include <map>
#include <string>
#include <vector>

#include "abi/client/cgame_api.h"
#include "base/math/color.h"

/// Just enough of an engine for the HUD's own pieces: it records what is drawn and sent, and measures every glyph of
/// the normal scalable font as `size` / 2 pixels wide, those of the others as `size` / 4, and all `size` pixels tall.
class HudEngine {
public:
    struct Picture {
        float x, y, width, height;
        float s0, t0, s1, t1;
        Color colour;
    };
    struct Text {
        std::string text;
        float x, y, size;
        bool forceColour;
        Color colour;
    };

    /// Points the client game at this engine, with a window of that size.
    HudEngine(int videoWidth = 640, int videoHeight = 480);
    ~HudEngine();

    void Resize(int videoWidth, int videoHeight);
    /// The texts drawn with the colour-forcing flag clear, which are those that players read.
    std::vector<std::string> ReadableTexts() const;

    std::vector<Picture> pictures;
    std::vector<Text> texts;
    std::vector<std::string> reliableCommands;
    std::string consoleText;
    std::map<std::string, std::string> cvars;
    std::vector<std::string> arguments;

private:
    CGameImportTable imports_{};
};

/// Gives configstring `index` of the client game's copy of the game state a new text.
void SetTestConfigstring(int index, const char* text);
