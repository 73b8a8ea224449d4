/*
 * Interprets the command text of menu events. Menu_RunScript takes a word, RunCommand finds its
 * handler in the table, and the handler reads its arguments from the same cursor, so what it
 * leaves unread is taken as the next command's name. Handlers act on the runner, on items of its
 * parent menu that answer to a name, or on the host, which also gets the names that the table
 * lacks. Moving the focus or opening a menu can run further scripts before the current one goes
 * on, and the stack of running scripts bounds these.
 */
#include "game/menu/scripts.h"

#include <algorithm>
#include <cstring>

#include "base/scope_exit.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "game/menu/host.h"
#include "game/menu/input/focus.h"

namespace {

/// Scripts start others by opening and closing menus. These two bound what a single event can set off.
constexpr size_t kMaxNestedScripts = 32;
constexpr int kMaxScriptsPerEvent = 4096;

// Compared by address, not by content: the same text pointer for the same menu is one script,
// whichever item runs it.
struct RunningScript {
    const MenuRecord* menu;
    const char* text;
    bool operator==(const RunningScript&) const = default;
};
FixedVector<RunningScript, kMaxNestedScripts> running;
int scriptsThisEvent;

// Claims a place on the stack, which the caller must pop only after true. The count restarts when
// nothing is running and then grows with each new script, nested or one after the other. The depth
// limit alone would not do, since levels that each start several scripts multiply.
bool BeginScript(const RunningScript& script) {
    if (running.empty()) scriptsThisEvent = 0;
    if (std::find(running.begin(), running.end(), script) != running.end()) return false;
    return ++scriptsThisEvent <= kMaxScriptsPerEvent && running.push_back(script);
}

/// A script block holds a minus sign and its digits as two tokens.
template <typename Number>
bool TakeNumber(TextCursor& script, Number (*convert)(std::string_view, size_t*), Number& value) {
    // "- 5" gives -5. A lone minus at the end fails and leaves the value untouched. Other words
    // pass even when they are no numbers, which is why TakeChannel tests the token again.
    const bool negative = B_SameText(B_NextToken(script, false), "-");
    if (negative) B_NextToken(script, false);
    if (!script.token[0]) return false;
    value = convert(script.token, nullptr);
    if (negative) value = -value;
    return true;
}

/// A colour may be cut short, so a word that is no number ends it and is left for the command after it.
bool TakeChannel(TextCursor& script, float& channel) {
    const TextCursor before = script;
    float value = 0;
    if (Script_TakeFloat(script, value) && B_ParseDouble(script.token)) {
        channel = value;
        return true;
    }
    // Restoring the whole cursor also puts back a minus sign that was already taken.
    script = before;
    return false;
}

/// Reads as many channels as there are numbers, and tells whether that was all four.
bool TakeColour(TextCursor& script, Color& colour) {
    // From "1 0 ;" red becomes 1 and green 0, blue and alpha keep what they held, and the
    // semicolon stays unread.
    return TakeChannel(script, colour.r) && TakeChannel(script, colour.g) && TakeChannel(script, colour.b) &&
           TakeChannel(script, colour.a);
}

// Acts on each item that answers to the name, so one command can change several. The runner must
// have a parent menu.
template <typename Action>
void ForEachItem(const MenuItem& runner, const ScriptWord& name, Action action) {
    for (MenuItem* item : runner.parent->items) {
        if (Item_AnswersTo(*item, name.text)) action(*item);
    }
}

struct ColourKind {
    std::string_view name;
    Color MenuWindow::*colour;
    uint32_t flag;
};
// A flag of 0 adds no bit, so setting the border colour leaves no mark on the window.
constexpr ColourKind kColourKinds[] = {
    {"backcolor", &MenuWindow::backColor, kWindowBackColorScripted},
    {"forecolor", &MenuWindow::foreColor, kWindowForeColorGiven},
    {"bordercolor", &MenuWindow::borderColor, 0},
};

const ColourKind* FindColourKind(const ScriptWord& word) {
    for (const ColourKind& kind : kColourKinds) {
        if (B_SameTextNoCase(kind.name, word.text)) return &kind;
    }
    return nullptr;
}

// The commands that take one word.

template <uint32_t Starts, uint32_t Ends>
void Fade(MenuItem& runner, const ScriptWord& name) {
    // Clearing the opposite fade lets a new command turn round one that is under way. The visible
    // bit is set for fading out too, as the item has to be seen while it fades.
    ForEachItem(runner, name, [](MenuItem& item) {
        item.Clear(Ends);
        item.Set(Starts | kWindowVisible);
    });
}

void Show(MenuItem& runner, const ScriptWord& name) { Menu_SetItemsVisible(*runner.parent, name.text, true); }
void Hide(MenuItem& runner, const ScriptWord& name) { Menu_SetItemsVisible(*runner.parent, name.text, false); }
void Open(MenuItem&, const ScriptWord& name) { Menus_ShowByName(name.text); }
void Close(MenuItem&, const ScriptWord& name) { Menus_HideByName(name.text); }
// Takes the argument off the script, where it would otherwise be read as the next command.
void IgnoreWord(MenuItem&, const ScriptWord&) {}
void SetBackground(MenuItem& runner, const ScriptWord& name) {
    runner.background = menuHost->registerShader(name.text);
}
void SetPlayerModel(MenuItem&, const ScriptWord& name) { menuHost->setCvar("team_model", name.text); }
void SetPlayerHead(MenuItem&, const ScriptWord& name) { menuHost->setCvar("team_headmodel", name.text); }
// The trailing separator keeps this command apart from whatever is queued after it.
void Exec(MenuItem&, const ScriptWord& command) { Menu_QueueCommand(B_FormatTemp("%s ; ", command.text)); }
void Play(MenuItem&, const ScriptWord& path) { Menu_PlaySound(menuHost->registerSound(path.text, false)); }

void PlayLooped(MenuItem&, const ScriptWord& path) {
    menuHost->stopMusic();
    menuHost->startMusic(path.text, path.text);
}

void Toggle(MenuItem&, const ScriptWord& name) {
    MenuRecord* menu = Menus_LookupName(name.text);
    if (!menu) return;
    // Decided before the menu is shown or hidden, because that can run scripts. The flag is
    // written last, so it ends up matching the choice made here.
    const bool opens = !menu->toggled;
    if (opens) {
        Menus_ShowByName(name.text);
    } else {
        Menus_HideByName(name.text);
    }
    menu->toggled = opens;
}

void SetFocus(MenuItem& runner, const ScriptWord& name) {
    MenuItem* item = Menu_FindItem(*runner.parent, name.text);
    if (!item || item->HasAny(kWindowFocused | kWindowDecoration)) return;
    // The old focus goes before the new flag is set, so the drop cannot take the new one away. The
    // flag is in place before the item's script runs, so a setfocus on the same item from inside
    // that script stops at the test above.
    Menu_DropFocus(*runner.parent);
    item->Set(kWindowFocused);
    Menu_RunScript(*item, item->onFocus);
    if (menuHost->assets.itemFocusSound) Menu_PlaySound(menuHost->assets.itemFocusSound);
}

template <void (*Command)(MenuItem&, const ScriptWord&)>
void WithWord(MenuItem& runner, TextCursor& script) {
    if (ScriptWord word; Script_TakeWord(script, word)) Command(runner, word);
}

// The commands that read their own arguments.

void SetColor(MenuItem& runner, TextCursor& script) {
    ScriptWord which;
    const ColourKind* kind = Script_TakeWord(script, which) ? FindColourKind(which) : nullptr;
    if (!kind) return;
    runner.Set(kind->flag);
    TakeColour(script, runner.*kind->colour);
}

void SetItemColor(MenuItem& runner, TextCursor& script) {
    ScriptWord name, which;
    Color colour{};
    // Unlike setcolor, this needs all four channels: the colour starts as a zeroed local, and a
    // short one would overwrite the items' remaining channels.
    if (!Script_TakeWord(script, name) || !Script_TakeWord(script, which) || !TakeColour(script, colour)) return;
    const ColourKind* kind = FindColourKind(which);
    if (!kind) return;
    ForEachItem(runner, name, [&](MenuItem& item) {
        item.*kind->colour = colour;
        // The mask lets only the fore colour's bit through, so a back colour set this way does not
        // mark the item as kWindowBackColorScripted.
        item.Set(kind->flag & kWindowForeColorGiven);
    });
}

void SetTeamColor(MenuItem& runner, TextCursor&) {
    if (menuHost->teamColour) menuHost->teamColour(runner.backColor);
}

void ConditionalOpen(MenuItem&, TextCursor& script) {
    ScriptWord cvar, whenSet, whenZero;
    // Both menu names are taken before the choice, so the unused one is not left behind as a
    // command. A cvar value of 2 opens the first menu, 0 the second.
    if (!Script_TakeWord(script, cvar) || !Script_TakeWord(script, whenSet) || !Script_TakeWord(script, whenZero)) {
        return;
    }
    Menus_ShowByName(menuHost->cvarValue(cvar.text) != 0 ? whenSet.text : whenZero.text);
}

void SetCvar(MenuItem&, TextCursor& script) {
    ScriptWord name, value;
    // A quoted empty value counts as a word, so a script can set a cvar to empty text.
    if (Script_TakeWord(script, name) && Script_TakeWord(script, value)) menuHost->setCvar(name.text, value.text);
}

void Transition(MenuItem& runner, TextCursor& script) {
    ScriptWord name;
    MenuRect from{}, to{};
    int32_t interval = 0;
    float steps = 0;
    if (!Script_TakeWord(script, name) || !Script_TakeRect(script, from) || !Script_TakeRect(script, to) ||
        !Script_TakeInt(script, interval) || !Script_TakeFloat(script, steps)) {
        return;
    }
    // Avoids dividing by zero; the whole distance is then covered in one step.
    if (steps <= 0) steps = 1;
    // Sizes carry no direction, which has to come from comparing the two rectangles. Going from x
    // 100 to x 20 in 16 steps gives a size of 5.
    const auto step = [&](float MenuRect::*value) { return B_AbsFloat(to.*value - from.*value) / steps; };
    ForEachItem(runner, name, [&](MenuItem& item) {
        item.Set(kWindowInTransition | kWindowVisible);
        item.layoutRect = from;
        item.targetRect = to;
        item.stepInterval = interval;
        item.stepSizes = {step(&MenuRect::x), step(&MenuRect::y), step(&MenuRect::w), step(&MenuRect::h)};
        // Comes after the new layout rectangle is stored, since that is relative to the menu and
        // the item's place on the screen depends on it.
        Item_Place(item);
    });
}

void Orbit(MenuItem& runner, TextCursor& script) {
    ScriptWord name;
    Vec2 start{}, centre{};
    int32_t interval = 0;
    const auto takePoint = [&](Vec2& p) { return Script_TakeFloat(script, p.x) && Script_TakeFloat(script, p.y); };
    if (!Script_TakeWord(script, name) || !takePoint(start) || !takePoint(centre) ||
        !Script_TakeInt(script, interval)) {
        return;
    }
    ForEachItem(runner, name, [&](MenuItem& item) {
        item.Set(kWindowOrbiting | kWindowVisible);
        // Only the position changes; the item keeps its width and height.
        item.layoutRect.x = start.x;
        item.layoutRect.y = start.y;
        item.targetRect.x = centre.x;
        item.targetRect.y = centre.y;
        item.stepInterval = interval;
        Item_Place(item);
    });
}

struct ScriptCommand {
    std::string_view name;
    void (*run)(MenuItem& runner, TextCursor& script);
};

// Searched from the top without regard to case. A handler must take all its arguments itself, as
// nothing skips to the next semicolon afterwards.
constexpr ScriptCommand ScriptCommandTable[] = {
    {"fadein", WithWord<Fade<kWindowFadingIn, kWindowFadingOut>>},
    {"fadeout", WithWord<Fade<kWindowFadingOut, kWindowFadingIn>>},
    {"show", WithWord<Show>},
    {"hide", WithWord<Hide>},
    {"setcolor", SetColor},
    {"open", WithWord<Open>},
    {"conditionalopen", ConditionalOpen},
    {"close", WithWord<Close>},
    {"toggle", WithWord<Toggle>},
    {"activateAdvert", WithWord<IgnoreWord>},
    {"setasset", WithWord<IgnoreWord>},
    {"setbackground", WithWord<SetBackground>},
    {"setitemcolor", SetItemColor},
    {"setteamcolor", SetTeamColor},
    {"setfocus", WithWord<SetFocus>},
    {"setplayermodel", WithWord<SetPlayerModel>},
    {"setplayerhead", WithWord<SetPlayerHead>},
    {"transition", Transition},
    {"setcvar", SetCvar},
    {"exec", WithWord<Exec>},
    {"play", WithWord<Play>},
    {"playlooped", WithWord<PlayLooped>},
    {"orbit", Orbit},
};

void RunCommand(MenuItem& runner, std::string_view name, TextCursor& script) {
    for (const ScriptCommand& command : ScriptCommandTable) {
        if (B_SameTextNoCase(command.name, name)) return command.run(runner, script);
    }
    // The cursor stands just past the unknown name, so the host can read the arguments. Without a
    // host handler, the words that follow are tried as commands in turn.
    if (menuHost->runHostCommand) menuHost->runHostCommand(script);
}

}  // namespace

void Menu_RunScript(MenuItem& item, const char* text) {
    if (!text || !*text) return;
    // The longest text that runs has 8191 characters, one less than the limit, which counts the
    // terminator.
    if (std::strlen(text) >= kMaxMenuScript) return Menu_Print("menu script exceeds buffer\n");
    if (!BeginScript({item.parent, text})) return;
    // Set up only once BeginScript has pushed. Nested scripts have popped their own entries by
    // then, so the last entry is this script's.
    const ScopeExit end([] { running.pop_back(); });

    TextCursor script(text);
    for (ScriptWord name; Script_TakeWord(script, name);) {
        // Semicolons are merely skipped between commands; they also end a colour that was cut
        // short.
        if (!B_SameText(name.text, ";")) RunCommand(item, name.text, script);
    }
}

void Menu_RunOwnScript(MenuRecord& menu, const char* script) {
    // Commands that change the runner itself, such as setcolor and setbackground, are lost with
    // this local, while those that name items reach the real ones through the parent.
    MenuItem runner;
    runner.parent = &menu;
    Menu_RunScript(runner, script);
}

bool Script_TakeWord(TextCursor& script, ScriptWord& word) {
    // Copied out of the cursor, so a handler can hold several words while it reads on. An empty
    // token means the end unless it was quoted.
    B_strncpyz(word.text, B_NextToken(script, false));
    return word.text[0] || script.kind == TokenKind::kQuoted;
}

bool Script_TakeInt(TextCursor& script, int32_t& value) { return TakeNumber(script, B_TextToInt, value); }
bool Script_TakeFloat(TextCursor& script, float& value) { return TakeNumber(script, B_TextToFloat, value); }

// On failure the fields read so far are already overwritten, so callers pass a local and drop it.
bool Script_TakeRect(TextCursor& script, MenuRect& rect) {
    return Script_TakeFloat(script, rect.x) && Script_TakeFloat(script, rect.y) && Script_TakeFloat(script, rect.w) &&
           Script_TakeFloat(script, rect.h);
}
