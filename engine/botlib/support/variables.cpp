/*
 * Holds the library's named settings, each as text with a number derived from it. Lookups with a
 * default create what they do not find, while the two plain getters only read. Setting a variable
 * renews its text and number together, so the two stay in step.
 */
#include "engine/botlib/support/variables.h"

#include "base/math/scalar.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/botlib/support/host.h"

namespace {

Immortal<BotVector<BotPtr<BotLibVar>>> variables;

float ValueOf(std::string_view text) {
    // The first and last point coincide when there is one or none. So "1.5" gives 1.5, but "1.2.3"
    // and "-5" give 0.
    const bool plain = text.find_first_not_of("0123456789.") == text.npos && text.find('.') == text.rfind('.');
    return plain ? B_TextToFloat(text) : 0;
}

BotLibVar* Find(std::string_view name) {
    for (const BotPtr<BotLibVar>& variable : *variables) {
        if (B_SameTextNoCase(variable->name, name)) return variable.get();
    }
    return nullptr;
}

BotLibVar& FindOrCreate(std::string_view name, std::string_view text) {
    if (BotLibVar* const variable = Find(name)) return *variable;
    // The table holds pointers, so references handed out earlier survive when it grows. The
    // default text matters only here; an existing variable keeps its own.
    variables->push_back(BotLib_New<BotLibVar>(BotLibVar{BotString(name), BotString(text), ValueOf(text)}));
    return *variables->back();
}

}  // namespace

const BotLibVar& BotLib_VarGet(std::string_view name, std::string_view defaultText) {
    return FindOrCreate(name, defaultText);
}

float BotLib_VarValue(std::string_view name, std::string_view defaultText) {
    return BotLib_VarGet(name, defaultText).value;
}

const char* BotLib_VarText(std::string_view name, std::string_view defaultText) {
    return BotLib_VarGet(name, defaultText).text.c_str();
}

int BotLib_VarInt(std::string_view name, std::string_view defaultText) {
    return B_FloatToInt(BotLib_VarValue(name, defaultText));
}

size_t BotLib_VarTableSize(const char* name, std::string_view defaultText) {
    // Reads the text because the value hides a sign: "-5" has the value 0 but is caught here as
    // -5.
    if (const int written = B_TextToInt(BotLib_VarText(name, defaultText)); written < 0) {
        BotLib_Error("%s = %d\n", name, written);
        BotLib_VarSet(name, defaultText);
    }
    return static_cast<size_t>(BotLib_VarInt(name, defaultText));
}

float BotLib_VarGetValue(std::string_view name) {
    const BotLibVar* const variable = Find(name);
    return variable ? variable->value : 0;
}

const char* BotLib_VarGetText(std::string_view name) {
    const BotLibVar* const variable = Find(name);
    return variable ? variable->text.c_str() : "";
}

void BotLib_VarSet(std::string_view name, std::string_view text) {
    BotLibVar& variable = FindOrCreate(name, text);
    variable.value = ValueOf(text);
    variable.text = text;
}

// Ends the life of every reference and text pointer that the getters returned.
void BotLib_VarFreeAll() { variables.Reset(); }
