/*
 * Parses the voice scripts into `lists` and picks a random line for a client from the list that
 * suits its character. CG_ReadVoiceChatLists has to run before CG_PickVoiceLine can find anything,
 * and running it again replaces the contents. The list for a client comes from a small file named
 * after its model and skin, then from one named after the model alone, then from its gender.
 * `knownVoices` remembers these choices by name, as pointers into `lists`, so that the files need
 * not be read again for each line spoken.
 */
#include "game/client/commands/voice_files.h"

#include <optional>

#include "base/fixed_vector.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/client/module/engine_calls.h"

namespace {

constexpr size_t kMaxVoiceFile = 16384;

constexpr const char* kVoiceFiles[] = {"scripts/female1.voice", "scripts/female2.voice", "scripts/female3.voice",
                                       "scripts/male1.voice",   "scripts/male2.voice",   "scripts/male3.voice",
                                       "scripts/male4.voice",   "scripts/male5.voice"};

struct VoiceChat {
    char identifier[64];
    FixedVector<VoiceLine, 64> lines;
};

struct VoiceChatList {
    Gender gender;
    FixedVector<VoiceChat, 64> chats;
};

/// Which list a model, or a model with a skin, has been found to speak from.
struct KnownVoice {
    // Holds either "model/skin" or the bare model, the two forms that CG_VoiceListOfClient looks
    // up.
    char name[kMaxGamePath];
    const VoiceChatList* list;
};

/// In the order of kVoiceFiles.
VoiceChatList lists[std::size(kVoiceFiles)];
FixedVector<KnownVoice, 64> knownVoices;

enum class ReadResult { kRead, kMissing, kTooLarge };

ReadResult ReadVoiceFile(const char* path, std::span<char, kMaxVoiceFile> text) {
    const std::optional<size_t> length = CG_ReadTextFile(path, text);
    if (!length) return ReadResult::kMissing;
    // A length equal to the buffer is refused too, so 16383 is the longest that passes.
    if (*length < kMaxVoiceFile) return ReadResult::kRead;
    CG_ConsolePrintf("^1voice chat file too large: %s is %i, max allowed is %i\n", path, static_cast<int>(*length),
                     static_cast<int>(kMaxVoiceFile));
    return ReadResult::kTooLarge;
}

std::optional<Gender> GenderNamed(std::string_view word) {
    if (B_SameTextNoCase(word, "female")) return kGenderFemale;
    if (B_SameTextNoCase(word, "male")) return kGenderMale;
    if (B_SameTextNoCase(word, "neuter")) return kGenderNeuter;
    return std::nullopt;
}

/// Reads pairs of a sound and its text up to the closing brace. False when the file ends first.
bool ParseLines(TextCursor& cursor, VoiceChat& chat) {
    while (B_NextTokenAnyLine(cursor)[0]) {
        // The brace is looked for where a sound would stand. In the place of a text it would be
        // taken as the text.
        if (B_SameText(cursor.token, "}")) return true;
        VoiceLine line = {.sound = CG_SysRegisterSound(cursor.token)};
        if (!B_NextTokenAnyLine(cursor)[0]) break;
        B_strncpyz(line.text, cursor.token);
        // A sound without a handle drops its line after the text has been consumed, so the next
        // token is again a sound.
        if (line.sound) chat.lines.push_back(line);
    }
    return false;
}

// The text is a gender, then any number of identifiers, each with its pairs in braces. An error
// ends the reading but keeps the chats already added. Without a valid gender the list stays empty,
// and ListOfGender passes over it.
void ParseList(const char* path, const char* text, VoiceChatList& list) {
    TextCursor cursor(text, path);
    const std::optional<Gender> gender = GenderNamed(B_NextTokenAnyLine(cursor));
    if (!gender) return CG_ConsolePrintf("^1expected gender not found in voice chat file: %s\n", path);
    list.gender = *gender;
    while (!list.chats.full() && B_NextTokenAnyLine(cursor)[0]) {
        VoiceChat chat{};
        B_strncpyz(chat.identifier, cursor.token);
        if (!B_SameText(B_NextTokenAnyLine(cursor), "{")) {
            return CG_ConsolePrintf("^1expected { found %s in voice chat file: %s\n", cursor.token, path);
        }
        // A chat that the end of the file cuts off is dropped whole.
        if (ParseLines(cursor, chat)) list.chats.push_back(chat);
    }
}

// The pointer stays good because the elements of `lists` are never moved, just refilled in place.
const VoiceChatList& Remember(const char* name, const VoiceChatList& list) {
    KnownVoice known = {.list = &list};
    B_strncpyz(known.name, name);
    knownVoices.push_back(known);
    return list;
}

/// The list that is known for a name, or that the name's own file asks for.
const VoiceChatList* ListChosenFor(const char* name) {
    for (const KnownVoice& known : knownVoices) {
        if (B_SameTextNoCase(known.name, name)) return known.list;
    }
    char text[kMaxVoiceFile];
    if (ReadVoiceFile(B_FormatTemp("scripts/%s.vc", name), text) != ReadResult::kRead) return nullptr;
    TextCursor cursor(text);
    B_NextTokenAnyLine(cursor);
    for (size_t i = 0; i < std::size(kVoiceFiles); ++i) {
        // The first token of the file must be one of the script paths, and its index selects the
        // list: "scripts/male2.voice" is number 4 and gives lists[4].
        if (B_SameTextNoCase(cursor.token, kVoiceFiles[i])) return &Remember(name, lists[i]);
    }
    return nullptr;
}

const VoiceChatList& ListOfGender(Gender gender) {
    // The client's own gender is tried first, then male. A neuter client without a neuter list
    // gets the first male list that has chats. If that fails too, lists[0] is returned even if it
    // is empty, and the caller then finds no line.
    for (const Gender wanted : {gender, kGenderMale}) {
        for (const VoiceChatList& list : lists) {
            if (list.gender == wanted && !list.chats.empty()) return list;
        }
    }
    return lists[0];
}

const VoiceChatList& CG_VoiceListOfClient(const ClientInfo& client) {
    // Adding the comparison skips one leading '*', so "*abc" is looked up as "abc".
    const char* model = client.chosenHeadModel + (client.chosenHeadModel[0] == '*');
    char withSkin[kMaxGamePath];
    B_Format(withSkin, "%s/%s", model, client.chosenHeadSkin);
    if (const VoiceChatList* list = ListChosenFor(withSkin)) return *list;
    if (const VoiceChatList* list = ListChosenFor(model)) return *list;
    // Storing the fallback under the full name lets the next call end at the first lookup, without
    // opening either file.
    return Remember(withSkin, ListOfGender(client.gender));
}

}  // namespace

void CG_ReadVoiceChatLists() {
    // The remembered choices were made from the former contents, so they go before the lists are
    // refilled.
    knownVoices.clear();
    for (size_t i = 0; i < std::size(kVoiceFiles); ++i) {
        // Emptied before the read, so that a file that is missing or too large leaves no old chats
        // behind.
        lists[i].chats.clear();
        char text[kMaxVoiceFile];
        const ReadResult result = ReadVoiceFile(kVoiceFiles[i], text);
        if (result == ReadResult::kMissing) CG_ConsolePrintf("^1voice chat file not found: %s\n", kVoiceFiles[i]);
        if (result == ReadResult::kRead) ParseList(kVoiceFiles[i], text, lists[i]);
    }
}

const VoiceLine* CG_PickVoiceLine(const ClientInfo& client, std::string_view identifier) {
    for (const VoiceChat& chat : CG_VoiceListOfClient(client).chats) {
        // An entry without lines does not end the search, so a later one with the same identifier
        // can still answer.
        if (!B_SameTextNoCase(chat.identifier, identifier) || chat.lines.empty()) continue;
        // With three lines, a random value of 7 picks index 1. The result points into `lists` and
        // holds until they are read again.
        return &chat.lines[static_cast<size_t>(BG_Rand15()) % chat.lines.size()];
    }
    return nullptr;
}
