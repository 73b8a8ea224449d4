/*
 * Parses the "<field>=<value>" assignments of a lockstep script and later lays their values over a
 * ScriptedInput. The table kInputFields ties each field name to a member and a parser, and a
 * field's index in it is also its bit in an event's mask. Lockstep_ParseInputField splits the
 * text, looks the name up, runs the parser and stores value and bit in the event.
 * InputEvent::ApplyTo walks the same table and copies just the marked members, so a field that the
 * script line left out keeps what the input had.
 */
#include <algorithm>
#include <cmath>

#include "abi/game/usercmd.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/services/lockstep/script_reader.h"

namespace {

// The parsers' messages spell these limits out as text, so a changed limit needs a changed message
// too.
constexpr double kMaxDegrees = 1000000;
constexpr double kMaxDegreesPerFrame = 360;
constexpr int kMaxDelay = 1000;

struct ButtonName {
    std::string_view name;
    int bit;
};

// The error text in Lockstep_ParseButtons lists these names by hand, so a new entry has to be
// added there as well.
constexpr ButtonName kButtonNames[] = {
    {"attack", kButtonAttack},     {"talk", kButtonTalk},         {"use", kButtonUse},
    {"gesture", kButtonGesture},   {"walking", kButtonWalk},      {"affirmative", kButtonAffirmative},
    {"negative", kButtonNegative}, {"getflag", kButtonGetFlag},   {"guardbase", kButtonGuardBase},
    {"patrol", kButtonPatrol},     {"followme", kButtonFollowMe}, {"any", kButtonAnyKey},
};

/// One "<field>=<value>" that is being read. Every field's values fit a double exactly.
struct Assignment {
    using Value = std::optional<double>;

    /// Passes a value on, or says what was expected in place of none.
    Value Expect(Value value, const char* what) const {
        if (!value)
            Lockstep_ScriptError(reader, "%.*s=%.*s: expected %s", ZARN_VIEW_ARGS(name), ZARN_VIEW_ARGS(text), what);
        return value;
    }

    LockstepScriptReader& reader;
    // Both views point into the caller's assignment string, so an Assignment is good only for the
    // duration of the parse.
    std::string_view name;
    std::string_view text;
};
using Value = Assignment::Value;

// The limit holds for both signs and is itself allowed: with 360, "-360" passes and "360.5" does
// not. A NaN fails the comparison and is refused as well.
Value ParseReal(std::string_view text, double limit) {
    const Value number = B_ParseDouble(text);
    return number && std::abs(*number) <= limit ? number : std::nullopt;
}

Value Lockstep_ParseDegrees(const Assignment& field) {
    return field.Expect(ParseReal(field.text, kMaxDegrees), "degrees (a finite number within +-1000000)");
}

Value Lockstep_ParseDegreesPerFrame(const Assignment& field) {
    return field.Expect(ParseReal(field.text, kMaxDegreesPerFrame), "degrees per frame within +-360");
}

Value Lockstep_ParseByteField(const Assignment& field) {
    return field.Expect(Lockstep_ParseRangedInteger(field.text, 0, UINT8_MAX), "an integer from 0 to 255");
}

Value Lockstep_ParseMoveField(const Assignment& field) {
    return field.Expect(Lockstep_ParseRangedInteger(field.text, INT8_MIN, INT8_MAX), "an integer from -128 to 127");
}

Value ParseDelay(const Assignment& field) {
    return field.Expect(Lockstep_ParseRangedInteger(field.text, 0, kMaxDelay), "milliseconds from 0 to 1000");
}

Value ParseWeapon(const Assignment& field) {
    // "auto" has to be tested first, because the integer parser would refuse it.
    return field.text == "auto" ? ScriptedInput::kAuto : Lockstep_ParseByteField(field);
}

Value ParseAnyKey(const Assignment& field) {
    if (field.text == "auto") return ScriptedInput::kAuto;
    // The comparison's bool becomes the value, so "0" gives a present 0, which is not the same as
    // no value.
    if (field.text == "0" || field.text == "1") return field.text == "1";
    return field.Expect(std::nullopt, "auto, 0 or 1");
}

// Takes "none", one integer for the whole mask, or names joined with '+'. The names' bits are
// ORed, so a repeated name changes nothing.
Value Lockstep_ParseButtons(const Assignment& field) {
    if (field.text == "none") return 0;
    // An integer out of range, such as 70000, falls through to the names and is reported there as
    // an unknown button.
    if (const Value number = Lockstep_ParseRangedInteger(field.text, 0, UINT16_MAX)) return number;

    int buttons = 0;
    std::string_view rest = field.text;
    // The number of parts is fixed before B_TakeUntil shortens the text. Looping until the rest is
    // empty would miss an empty last part: "attack+" counts as two parts, and the second, "",
    // matches no name and is refused.
    for (auto parts = std::ranges::count(rest, '+') + 1; parts > 0; --parts) {
        const std::string_view name = B_TakeUntil(rest, '+');
        const ButtonName* button = std::ranges::find(kButtonNames, name, &ButtonName::name);
        if (button == std::end(kButtonNames)) {
            Lockstep_ScriptError(field.reader,
                                 "unknown button '%.*s' (use an integer or attack, talk, use, gesture, walking, "
                                 "affirmative, negative, getflag, guardbase, patrol, followme, any joined with '+')",
                                 ZARN_VIEW_ARGS(name));
            return std::nullopt;
        }
        buttons |= button->bit;
    }
    return buttons;
}

/// A member of ScriptedInput, which is either real or whole.
class InputMember {
public:
    // Exactly one of the two pointers is set, and Get and Set choose by real_. The constructors
    // are implicit so that the table can name a member directly.
    constexpr InputMember(double ScriptedInput::*real) : real_(real) {}
    constexpr InputMember(int ScriptedInput::*whole) : whole_(whole) {}

    double Get(const ScriptedInput& input) const { return real_ ? input.*real_ : input.*whole_; }
    void Set(ScriptedInput& input, double value) const {
        if (real_) {
            input.*real_ = value;
        } else {
            // The cast loses nothing, since the fields with an int member have parsers that give
            // whole numbers only.
            input.*whole_ = static_cast<int>(value);
        }
    }

private:
    double ScriptedInput::*real_ = nullptr;
    int ScriptedInput::*whole_ = nullptr;
};

struct InputField {
    std::string_view name;
    InputMember member;
    Value (*parse)(const Assignment& field);
};

// The order sets the mask bits: pitch is bit 0, yaw bit 1, delay bit 14. The error text for an
// unknown field repeats the names by hand.
constexpr InputField kInputFields[] = {
    {"pitch", &ScriptedInput::pitch, Lockstep_ParseDegrees},
    {"yaw", &ScriptedInput::yaw, Lockstep_ParseDegrees},
    {"roll", &ScriptedInput::roll, Lockstep_ParseDegrees},
    {"dpitch", &ScriptedInput::dpitch, Lockstep_ParseDegreesPerFrame},
    {"dyaw", &ScriptedInput::dyaw, Lockstep_ParseDegreesPerFrame},
    {"droll", &ScriptedInput::droll, Lockstep_ParseDegreesPerFrame},
    {"buttons", &ScriptedInput::buttons, Lockstep_ParseButtons},
    {"anykey", &ScriptedInput::anykey, ParseAnyKey},
    {"weapon", &ScriptedInput::weapon, ParseWeapon},
    {"weaponprimary", &ScriptedInput::weaponprimary, Lockstep_ParseByteField},
    {"fov", &ScriptedInput::fov, Lockstep_ParseByteField},
    {"forward", &ScriptedInput::forward, Lockstep_ParseMoveField},
    {"right", &ScriptedInput::right, Lockstep_ParseMoveField},
    {"up", &ScriptedInput::up, Lockstep_ParseMoveField},
    {"delay", &ScriptedInput::delay, ParseDelay},
};

// The argument must be an element of kInputFields itself and not a copy, because the index comes
// from its address. For yaw the index is 1 and the bit 2.
InputFieldMask BitOf(const InputField& field) { return 1u << (&field - kInputFields); }

}  // namespace

// The event is changed only after every check has passed, so a failed assignment leaves it as it
// was.
bool Lockstep_ParseInputField(LockstepScriptReader& reader, const std::string& assignment, InputEvent& event) {
    std::string_view text = assignment;
    const std::string_view name = B_TakeUntil(text, '=');
    if (name.empty() || text.empty())
        return Lockstep_ScriptError(reader, "expected <field>=<value>, got '%s'", assignment.c_str());

    const InputField* field = std::ranges::find(kInputFields, name, &InputField::name);
    if (field == std::end(kInputFields)) {
        return Lockstep_ScriptError(
            reader,
            "unknown input field '%.*s' (pitch yaw roll dpitch dyaw droll buttons anykey weapon "
            "weaponprimary fov delay forward right up)",
            ZARN_VIEW_ARGS(name));
    }
    const Value value = field->parse({reader, name, text});
    if (!value) return false;
    // The mask decides, not the value, so even the same value given twice is refused. Without this
    // the later one would silently win.
    if (event.mask & BitOf(*field))
        return Lockstep_ScriptError(reader, "field '%.*s' is given twice on one line", ZARN_VIEW_ARGS(name));
    event.mask |= BitOf(*field);
    field->member.Set(event.values, *value);
    return true;
}

void InputEvent::ApplyTo(ScriptedInput& input) const {
    for (const InputField& field : kInputFields) {
        if (mask & BitOf(field)) field.member.Set(input, field.member.Get(values));
    }
}
