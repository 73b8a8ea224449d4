/*
 * Keeps a table of commands with up to two keys each, and lets menu items change it by waiting for
 * a key. A first press on an item only records it in menuInteraction.bindingItem; the next key
 * pressed becomes the binding, and then the whole table is written to the host. Reading the host's
 * bindings replaces the table's keys. Changes to the table do not reach the host by themselves,
 * except that Unbind clears a command's keys there at once.
 */
#include "game/menu/controls/key_binding.h"

#include "base/text/text.h"
#include "game/menu/host.h"
#include "game/menu/input/interaction.h"
#include "game/menu/paint/colours.h"
#include "game/menu/paint/text.h"

namespace {

constexpr int kUnbound = -1;
constexpr int kKeysRead = 256;
constexpr size_t kKeyNameSize = 32;
constexpr Color kWaitingColour = {0.8f, 0, 0, 0.8f};

struct KeyBinding {
    const char* command;
    int defaultKey = kUnbound;
    int key1 = kUnbound;
    int key2 = kUnbound;  ///< Only set when key1 is.

    /// A third key is dropped.
    void Add(int key) {
        if (key1 == kUnbound) {
            key1 = key;
        } else if (key2 == kUnbound) {
            key2 = key;
        }
    }

    // Moves the second key up when the first goes, so that key2 is never set alone. With keys A
    // and B, removing A makes both B for a moment, and the second line then clears key2.
    void Remove(int key) {
        if (key1 == key) key1 = key2;
        if (key2 == key || key2 == key1) key2 = kUnbound;
    }
};

// clang-format off
KeyBinding KeyBindingTable[] = {
    {"+scores", kKeyTab}, {"+button2", kKeyMouse3}, {"+speed", kKeyShift},
    {"+forward", 'w'}, {"+back", 's'}, {"+moveleft", 'a'}, {"+moveright", 'd'},
    {"+moveup", kKeySpace}, {"+movedown", 'c'},
    {"+left", kKeyLeftArrow}, {"+right", kKeyRightArrow}, {"+lookup", kKeyPageDown}, {"+lookdown", kKeyDelete},
    {"centerview", kKeyEnd}, {"+zoom", kKeyMouse2},
    {"weapon 1", '1'}, {"weapon 2", '2'}, {"weapon 3", '3'}, {"weapon 4", '4'}, {"weapon 5", '5'},
    {"weapon 6", '6'}, {"weapon 7", '7'}, {"weapon 8", '8'}, {"weapon 9", '9'}, {"weapon 10", kKeyMouse4},
    {"weapon 11"}, {"weapon 12"}, {"weapon 13"}, {"weapon 14", '0'}, {"weapon toggle", 'f'},
    {"+attack", kKeyMouse1}, {"weapprev", '['}, {"weapnext", ']'}, {"+button3", 'g'},
    {"prevTeamMember"}, {"nextTeamMember"}, {"nextOrder"}, {"confirmOrder"}, {"denyOrder"},
    {"taskOffense"}, {"taskDefense"}, {"taskPatrol"}, {"taskCamp"}, {"taskFollow"}, {"taskRetrieve"},
    {"taskEscort"}, {"taskOwnFlag"}, {"taskSuicide"},
    {"tauntKillInsult"}, {"tauntPraise"}, {"tauntTaunt"}, {"tauntDeathInsult"}, {"tauntGauntlet"},
    {"forfeit"}, {"readyup", kKeyF3}, {"scoresUp"}, {"scoresDown"},
    {"dropflag", kKeyUpArrow}, {"droppowerup", kKeyDownArrow},
    {"droprune", kKeyRightArrow}, {"dropweapon", kKeyLeftArrow},
    {"messagemode", 't'}, {"messagemode2", 'y'}, {"+chat", 'h'},
    {"screenshot"}, {"+acc", 'p'}, {"togglechathistory"}, {"screenshotJPEG", kKeyF11}, {"+pstats"},
    {"kill", 'k'}, {"+voice", 'v'},
    {"follow 0", kKeyPadInsert}, {"follow 1", kKeyPadEnd}, {"follow 2", kKeyPadDownArrow},
    {"follow 3", kKeyPadPageDown}, {"follow 4", kKeyPadLeftArrow}, {"follow 5", kKeyPad5},
    {"follow 6", kKeyPadRightArrow}, {"follow 7", kKeyPadHome}, {"follow 8", kKeyPadUpArrow},
    {"follow 9", kKeyPadPageUp},
    {"+strafe"}, {"+mlook"}, {"+button4"}, {"messagemode3"}, {"messagemode4"},
};
// clang-format on

KeyBinding* Binding_FindCommand(std::string_view command) {
    for (KeyBinding& binding : KeyBindingTable) {
        if (B_SameTextNoCase(binding.command, command)) return &binding;
    }
    return nullptr;
}

void BindAtHost(const KeyBinding& binding, const char* command) {
    if (!menuHost->setKeyBinding) return;
    for (const int key : {binding.key1, binding.key2}) {
        if (key != kUnbound) menuHost->setKeyBinding(key, command);
    }
}

void Unbind(KeyBinding& binding) {
    // The host is told key by key, so this must come before the keys are forgotten.
    BindAtHost(binding, "");
    binding.key1 = binding.key2 = kUnbound;
}

/// A third key replaces both.
void Assign(KeyBinding& binding, int key) {
    // The command's own keys are included, so pressing one that it already has is no third key:
    // with W and UPARROW, pressing W leaves UPARROW and W. The host needs no clearing here, as the
    // key is bound to the new command when the table is written.
    for (KeyBinding& other : KeyBindingTable) other.Remove(key);
    if (binding.key2 != kUnbound) Unbind(binding);
    binding.Add(key);
}

void TakeAwaitedKey(KeyBinding& binding, int key) {
    // Returns before the wait is ended, so the item goes on waiting for another key.
    if (key == kKeyBackquote) return;
    menuInteraction.bindingItem = nullptr;
    // Escape ends the wait and leaves the keys as they were.
    if (key == kKeyEscape) return;
    if (key == kKeyBackspace || key == kUnbound) {
        Unbind(binding);
    } else {
        Assign(binding, key);
    }
    Menu_WriteKeyBindings(true);
}

void AppendKeyName(std::span<char> text, int key) {
    char name[kKeyNameSize] = "";
    if (menuHost->keyName) menuHost->keyName(key, name, sizeof name);
    B_strcat(text, B_UppercaseInPlace(name));
}

}  // namespace

void Menu_ReadKeyBindings() {
    if (!menuHost->keyBinding) return;
    // Add fills only empty places, so old keys left here would make it drop the ones that are
    // read.
    for (KeyBinding& binding : KeyBindingTable) binding.key1 = binding.key2 = kUnbound;
    // Keys are taken in rising order: a command with three keys at the host keeps the two with the
    // lowest numbers.
    for (int key = 0; key < kKeysRead; ++key) {
        if (KeyBinding* binding = Binding_FindCommand(FetchEngineText(menuHost->keyBinding, key))) binding->Add(key);
    }
}

void Menu_WriteKeyBindings(bool restartInput) {
    // Sends only the keys that the table holds. Entries go out in table order, so where two share
    // a default key, such as kKeyLeftArrow, the later one is sent last.
    for (const KeyBinding& binding : KeyBindingTable) BindAtHost(binding, binding.command);
    if (restartInput) Menu_QueueCommand("in_restart\n");
}

void Menu_ResetKeyBindings() {
    for (KeyBinding& binding : KeyBindingTable) {
        binding.key1 = binding.defaultKey;
        binding.key2 = kUnbound;
    }
}

bool Menu_IsWaitingForKey() { return menuInteraction.bindingItem; }

const char* Binding_DisplayText(std::string_view command) {
    constexpr char kSeparator[] = " or ";
    // Two names of up to 31 characters, the four of the separator and a closing zero need 67
    // bytes; this has 69.
    static char text[2 * kKeyNameSize + sizeof kSeparator];
    const KeyBinding* binding = Binding_FindCommand(command);
    if (!binding || binding->key1 == kUnbound) return "???";
    text[0] = '\0';
    AppendKeyName(text, binding->key1);
    if (binding->key2 != kUnbound) {
        B_strcat(text, kSeparator);
        AppendKeyName(text, binding->key2);
    }
    return text;
}

bool BindItem_TakeKey(MenuItem& item, int key, bool down) {
    // Key releases and characters are swallowed, so one press is not taken twice. kUnbound is
    // tested first because -1 has all its bits set and would pass for a character.
    if (!down || (key != kUnbound && (key & kKeyCharacterFlag))) return true;
    MenuItem* waiting = menuInteraction.bindingItem;
    // During a wait the key belongs to the waiting item's command, whichever item was handed the
    // key.
    KeyBinding* binding = Binding_FindCommand(B_TextOrEmpty((waiting ? *waiting : item).cvar));
    if (!binding) return false;

    if (waiting) {
        TakeAwaitedKey(*binding, key);
    } else if ((key == kKeyMouse1 || key == kKeyEnter) && item.rect.Contains(Menu_Cursor())) {
        menuInteraction.bindingItem = &item;
    }
    return true;
}

void BindItem_Draw(MenuItem& item) {
    const Color colour = menuInteraction.bindingItem == &item
                             ? Menu_PulseColour(item.parent->focusColour, kWaitingColour)
                             : Item_ValueColour(item);
    const EditFieldData* field = item.Data<EditFieldData>();
    Item_DrawLabelledValue(item, Binding_DisplayText(B_TextOrEmpty(item.cvar)), colour,
                           field ? field->maxPaintChars : 0);
}
