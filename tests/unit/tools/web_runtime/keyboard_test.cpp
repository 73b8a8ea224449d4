#include "tools/web_runtime/devtools/keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/web_runtime/json/json.h"

namespace zarn::webrt::devtools {
namespace {

constexpr uint32_t kDown = 0x100, kUp = 0x101, kCharacter = 0x102;

json::Value Event(KeyboardTranslator& keys, uint32_t message, uint32_t code, uint32_t keyData = 0) {
    const std::optional<std::string> event = keys.Translate(message, code, keyData);
    return event ? *json::Parse(*event) : json::Value();
}

TEST(WebRuntimeKeyboard, KeysCarryTheirDomNamesAndModifiers) {
    KeyboardTranslator keys;
    const json::Value a = Event(keys, kDown, 'A');
    EXPECT_EQ(a["type"].AsText(), "rawKeyDown");
    EXPECT_EQ(a["key"].AsText(), "a");
    EXPECT_EQ(a["code"].AsText(), "KeyA");
    EXPECT_EQ(a["windowsVirtualKeyCode"].AsInteger(), 'A');

    Event(keys, kDown, 16);
    const json::Value shifted = Event(keys, kDown, '1');
    EXPECT_EQ(shifted["key"].AsText(), "!");
    EXPECT_EQ(shifted["modifiers"].AsInteger(), 8);
    Event(keys, kUp, 16);
    EXPECT_EQ(keys.Modifiers(), 0);

    const json::Value right = Event(keys, kUp, 39, 0xC1000001);
    EXPECT_EQ(right["type"].AsText(), "keyUp");
    EXPECT_EQ(right["key"].AsText(), "ArrowRight");
    const json::Value repeat = Event(keys, kDown, 8, 0x40000001);
    EXPECT_TRUE(repeat["autoRepeat"].AsBool());
    const json::Value padEnter = Event(keys, kDown, 13, 0x011C0001);
    EXPECT_TRUE(padEnter["isKeypad"].AsBool());
    EXPECT_EQ(Event(keys, kDown, 0x6B)["code"].AsText(), "NumpadAdd");
    EXPECT_EQ(Event(keys, kDown, 0x71)["key"].AsText(), "F2");
    EXPECT_TRUE(Event(keys, 0x104, 'A').IsNull());
}

TEST(WebRuntimeKeyboard, CharactersJoinSurrogatePairsAndSkipControls) {
    KeyboardTranslator keys;
    EXPECT_EQ(Event(keys, kCharacter, 0xF6)["text"].AsText(), "ö");
    EXPECT_EQ(Event(keys, kCharacter, 0x4F60)["text"].AsText(), "你");
    EXPECT_TRUE(Event(keys, kCharacter, 0xD83D).IsNull());
    EXPECT_EQ(Event(keys, kCharacter, 0xDE00)["text"].AsText(), "😀");
    EXPECT_TRUE(Event(keys, kCharacter, 0xDE00).IsNull());  // a low half without its high half
    EXPECT_EQ(Event(keys, kCharacter, '\r')["text"].AsText(), "\r");
    for (uint32_t control : {0x08u, 0x09u, 0x1Bu, 0x01u, 0x7Fu}) EXPECT_TRUE(Event(keys, kCharacter, control).IsNull());
}

/// A desktop whose keyboard the test sets.
struct FakeDesktop final : Desktop {
    std::optional<bool> controlHeld;
    std::optional<bool> ControlHeld() const override { return controlHeld; }
    std::optional<std::string> ClipboardText() const override { return std::nullopt; }
    bool SetClipboardText(std::string_view) override { return false; }
};

TEST(WebRuntimeKeyboard, ThePressThatWakesTheKeyboardHoldsNoControl) {
    // The window regains focus with a press of Control and no release, while no Control key is held: a click or a
    // letter after it is a plain one. Its message is the same as the player's own press.
    FakeDesktop desktop;
    KeyboardTranslator keys(&desktop);
    desktop.controlHeld = false;
    const json::Value wake = Event(keys, kDown, 17, 0x1D0001);
    EXPECT_EQ(wake["type"].AsText(), "rawKeyDown");
    EXPECT_EQ(wake["key"].AsText(), "Control");
    EXPECT_EQ(keys.Modifiers(), 0);
    EXPECT_TRUE(Event(keys, kDown, 'A')["commands"].IsNull());
    // The player's own Control is held until its release.
    desktop.controlHeld = true;
    Event(keys, kDown, 17, 0x1D0001);
    EXPECT_EQ(Event(keys, kDown, 'A')["modifiers"].AsInteger(), 2);
    Event(keys, kUp, 17, 0xC01D0001);
    EXPECT_EQ(keys.Modifiers(), 0);
    // A desktop that cannot tell leaves the messages to say it.
    desktop.controlHeld = std::nullopt;
    Event(keys, kDown, 17, 0x1D0001);
    EXPECT_EQ(keys.Modifiers(), 2);
}

TEST(WebRuntimeKeyboard, EditingShortcutsNameTheirCommand) {
    constexpr uint32_t kShift = 16, kControl = 17, kAlt = 18;
    struct Case {
        std::vector<uint32_t> held;
        uint32_t key;
        std::string_view command;
    };
    const Case cases[] = {
        {{kControl}, 'A', "selectAll"},
        {{kControl}, 'C', "copy"},
        {{kControl}, 'X', "cut"},
        {{kControl}, 'V', "paste"},
        {{kControl}, 'Z', "undo"},
        {{kControl, kShift}, 'Z', "redo"},
        {{kControl}, 'Y', "redo"},
        {{}, 'A', ""},
        {{kShift}, 'A', ""},
        {{kControl, kShift}, 'A', ""},
        // Control with Alt is the third level of a key, which types a character.
        {{kControl, kAlt}, 'V', ""},
        {{kControl}, 'B', ""},
    };
    for (const Case& c : cases) {
        KeyboardTranslator keys;
        for (const uint32_t modifier : c.held) Event(keys, kDown, modifier);
        const json::Value down = Event(keys, kDown, c.key);
        EXPECT_EQ(down["commands"][size_t{0}].AsText(), c.command) << c.key << " with " << c.held.size() << " held";
        EXPECT_TRUE(Event(keys, kUp, c.key)["commands"].IsNull());
    }
}

TEST(WebRuntimeKeyboard, APrintableCharacterShowsThatControlIsUp) {
    // A release that went to another window.
    KeyboardTranslator keys;
    Event(keys, kDown, 17);
    EXPECT_EQ(keys.Modifiers(), 2);
    EXPECT_EQ(Event(keys, kCharacter, 'h')["text"].AsText(), "h");
    EXPECT_EQ(keys.Modifiers(), 0);
    EXPECT_EQ(Event(keys, kDown, 'A')["modifiers"].AsInteger(), 0);
    // With Alt too it is the character of a third level, and both stay held.
    Event(keys, kDown, 17);
    Event(keys, kDown, 18);
    Event(keys, kCharacter, '@');
    EXPECT_EQ(keys.Modifiers(), 3);
}

}  // namespace
}  // namespace zarn::webrt::devtools
