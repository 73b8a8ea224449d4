/*
 * Parses one skill's block of a character file into a table of typed values, and prints such a
 * table back to the log. FindBlock stops just inside the wanted block, ReadEntries carries on from
 * that point through the shared source, and ReadValue picks the variant alternative from the
 * token. A failure at any step discards the whole character, so callers never get a half-filled
 * one.
 */
#include "engine/botlib/personality/character_file.h"

#include "base/math/scalar.h"
#include "engine/botlib/script/source.h"
#include "engine/botlib/support/log.h"

namespace {

bool ReadValue(SourceRecord& source, Characteristic& value) {
    TokenRecord token;
    if (!Source_ExpectAny(source, token)) return false;
    // The way the number is written decides the stored type: an entry `3 0.5` makes slot 3 a
    // float, while `3 2` makes it an int.
    if (token.IsFloat()) {
        value = token.floatValue;
    } else if (token.IsInteger()) {
        value = token.intValue;
    } else if (token.kind == kScriptString) {
        value = BotString(Lex_StripDoubleQuotes(token.text));
    } else {
        return Source_Error(source, "expected integer, float or string, found %s", token.Text());
    }
    return true;
}

/// The end of the text closes the block too.
bool ReadEntries(SourceRecord& source, BotCharacter& character) {
    for (TokenRecord index; Source_ReadToken(source, index) && !index.Is(kPunctCloseBrace);) {
        if (!index.IsInteger()) return Source_Error(source, "expected integer index, found %s", index.Text());
        if (!B_InRange(index.intValue, kCharacteristicCount)) {
            return Source_Error(source, "characteristic index out of range [0, %d]", kCharacteristicCount);
        }
        Characteristic& value = character.characteristics[static_cast<size_t>(index.intValue)];
        // A slot still holding monostate has not been set, so a repeated index is an error and the
        // later value does not win.
        if (!std::holds_alternative<std::monostate>(value)) {
            return Source_Error(source, "characteristic %d already initialized", index.intValue);
        }
        if (!ReadValue(source, value)) return false;
    }
    return true;
}

/// Reads up to the inside of the block for the skill.
bool FindBlock(SourceRecord& source, int wantedSkill, float& foundSkill) {
    for (TokenRecord token; Source_ReadToken(source, token);) {
        if (!token.Is("skill")) return Source_Error(source, "unknown definition %s", token.Text());
        if (!Source_ExpectFloat(source, foundSkill) || !Source_ExpectString(source, "{")) return false;
        // The wanted skill is an int, so a block for skill 4.5 can only be found through
        // kAnySkill. Looking for 4 in a file with blocks 1, 4 and 5 skips the first and leaves
        // foundSkill at 4.
        if (wantedSkill == kAnySkill || foundSkill == static_cast<float>(wantedSkill)) return true;
        if (!Source_SkipBlock(source)) return false;
    }
    // Running out of text without a match reports nothing here; the caller just gets null.
    return false;
}

}  // namespace

BotPtr<BotCharacter> BotChar_ReadFile(const char* fileName, int skill) {
    const SourcePtr source = Source_LoadBotFile(fileName);
    if (!source) return nullptr;
    BotPtr<BotCharacter> character = BotLib_New<BotCharacter>();
    character->fileName = fileName;
    // The order matters: ReadEntries needs the source where FindBlock left it, past the opening
    // brace.
    if (!FindBlock(*source, skill, character->skill) || !ReadEntries(*source, *character) || Source_MetError(*source)) {
        return nullptr;
    }
    return character;
}

void BotChar_WriteToLog(const BotCharacter& character) {
    BotLib_LogWrite("%s\n", character.fileName.c_str());
    BotLib_LogWrite("skill %.1f\n", character.skill);
    BotLib_LogWrite("{\n");
    for (int index = 0; const Characteristic& value : character.characteristics) {
        // An unset slot matches none of the three tests and prints nothing, but the index still
        // advances.
        if (const auto* integer = std::get_if<int>(&value)) BotLib_LogWrite(" %4d %d\n", index, *integer);
        if (const auto* real = std::get_if<float>(&value)) BotLib_LogWrite(" %4d %f\n", index, *real);
        if (const auto* text = std::get_if<BotString>(&value)) BotLib_LogWrite(" %4d %s\n", index, text->c_str());
        ++index;
    }
    BotLib_LogWrite("}\n");
}
