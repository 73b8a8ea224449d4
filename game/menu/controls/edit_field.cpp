/*
 * Edits a cvar's text inside a menu field. Each key press or draw builds an EditedLine, which
 * fetches the text, pulls the item's caret and scroll position back inside it, and stores the text
 * again after a change. Between keys only the caret, the first shown character and the host's
 * overstrike mode are kept, besides menuInteraction.editedItem, which names the one field being
 * edited.
 */
#include "game/menu/controls/edit_field.h"

#include <algorithm>
#include <cstring>

#include "base/text/text.h"
#include "game/menu/host.h"
#include "game/menu/input/focus.h"
#include "game/menu/input/interaction.h"
#include "game/menu/paint/colours.h"
#include "game/menu/paint/text.h"

namespace {

/// What a module's copy of a cvar can hold.
constexpr int kLongestText = kMaxCvarText - 1;

// Both overstrike hooks are optional; without this one, typing always inserts.
bool IsOverstriking() { return menuHost->overstrike && menuHost->overstrike(); }

void SetOverstrike(bool on) {
    if (menuHost->setOverstrike) menuHost->setOverstrike(on);
}

/// A field's cvar as a line of text. The cvar can change at any time, so the caret is put back inside it first.
class EditedLine {
public:
    EditedLine(MenuItem& item, EditFieldData& field) : item_(item), field_(field), line_(Menu_CvarText(item.cvar)) {
        MoveCaret(item.cursor);
    }

    // Stops at maxChars even when the cvar holds more, so the caret cannot enter the part beyond
    // it.
    int Length() const {
        const int length = static_cast<int>(std::strlen(line_.text));
        return field_.maxChars > 0 ? std::min(length, field_.maxChars) : length;
    }

    const char* ShownText() const { return line_.text + field_.firstShown; }

    /// Scrolls so that the caret stays in view.
    void MoveCaret(int position) {
        item_.cursor = std::clamp(position, 0, Length());
        // With room for 10 characters and the caret at 14, the first shown one must lie from 4 to
        // 14. A maxPaintChars of 0 sets no such limit.
        const int earliest = field_.maxPaintChars > 0 ? std::max(item_.cursor - field_.maxPaintChars, 0) : 0;
        field_.firstShown = std::clamp(field_.firstShown, earliest, item_.cursor);
    }

    void Erase(int position) {
        // Backspace at the start asks for -1, and Delete at the end asks for Length(); neither has
        // a character to remove.
        if (!B_InRange(position, Length())) return;
        char* at = line_.text + position;
        // The count takes in the closing zero: erasing at 1 in "abc" moves the two bytes "c" and
        // zero.
        std::memmove(at, at + 1, std::strlen(at));
        Store(position);
    }

    void Type(char character) {
        const int limit = field_.maxChars > 0 ? std::min(field_.maxChars, kLongestText) : kLongestText;
        char* at = line_.text + item_.cursor;
        // At the end of the text there is nothing to replace, so overstriking inserts there and
        // must obey the length limit.
        if (!IsOverstriking() || !*at) {
            if (Length() >= limit) return;
            std::memmove(at + 1, at, std::strlen(at) + 1);
        } else if (item_.cursor >= limit) {
            // A cvar longer than the limit leaves a character under a caret that stands at the
            // limit; that one is not replaced.
            return;
        }
        *at = character;
        Store(item_.cursor + 1);
    }

private:
    void Store(int caret) {
        menuHost->setCvar(item_.cvar, line_.text);
        MoveCaret(caret);
    }

    MenuItem& item_;
    EditFieldData& field_;
    EngineText line_;
};

bool HandleCharacter(const MenuItem& item, EditedLine& line, uint8_t character) {
    if (character == '\b') line.Erase(item.cursor - 1);
    // Backspace ends here too, after its erasing. Other control characters are swallowed without
    // effect.
    if (character < ' ') return true;
    // A minus sign or a point is refused as well, and the false result ends the editing.
    if (item.type == kControlNumericField && !B_IsDigit(character)) return false;
    line.Type(static_cast<char>(character));
    return true;
}

/// The editing follows the focus to another field, and ends when the focus goes to anything else.
void FollowFocus(MenuItem* focused) {
    // When no item ends up with the focus, the edited item stays as it was.
    if (focused && focused->HasAny(kWindowFocused)) {
        menuInteraction.editedItem = focused->IsEditField() ? focused : nullptr;
    }
}

}  // namespace

void EditField_BeginEditing(MenuItem& item) {
    item.cursor = 0;
    menuInteraction.editedItem = &item;
    SetOverstrike(false);
}

bool EditField_HandleKey(MenuItem& item, int key) {
    EditFieldData* field = item.Data<EditFieldData>();
    if (!item.cvar || !field) return false;
    EditedLine line(item, *field);
    if (key & kKeyCharacterFlag) return HandleCharacter(item, line, static_cast<uint8_t>(key));

    switch (WithoutKeypad(key)) {
        case kKeyDelete: line.Erase(item.cursor); break;
        case kKeyRightArrow: line.MoveCaret(item.cursor + 1); break;
        case kKeyLeftArrow: line.MoveCaret(item.cursor - 1); break;
        case kKeyHome: line.MoveCaret(0); break;
        case kKeyEnd: line.MoveCaret(line.Length()); break;
        case kKeyInsert: SetOverstrike(!IsOverstriking()); break;
        case kKeyTab:
        case kKeyDownArrow: FollowFocus(Menu_FocusNextItem(*item.parent)); break;
        case kKeyUpArrow: FollowFocus(Menu_FocusPreviousItem(*item.parent)); break;
        case kKeyEnter:
        case kKeyEscape: return false;
    }
    // Keys without a case above also count as handled, so they do not end the editing.
    return true;
}

void EditField_Draw(MenuItem& item) {
    Item_DrawLabel(item);
    EditFieldData* field = item.Data<EditFieldData>();
    if (!item.cvar || !field) return;

    // Building the line corrects item.cursor and firstShown, so it must come before the caret's
    // offset is worked out from them.
    const EditedLine line(item, *field);
    const Color colour = Item_ValueColour(item);
    const float x = Item_AfterLabel(item);
    if (item.HasAny(kWindowFocused) && menuInteraction.editedItem) {
        menuHost->drawTextWithCaret(x, item.textBox.y, item.textScale, colour, line.ShownText(),
                                    item.cursor - field->firstShown, IsOverstriking() ? '_' : '|', field->maxPaintChars,
                                    item.textStyle);
    } else {
        menuHost->drawText(x, item.textBox.y, item.textScale, colour, line.ShownText(), 0, field->maxPaintChars,
                           item.textStyle);
    }
}
