/*
 * Reads lists of words with the same meaning, and replaces words in a text by others of their
 * list. Each list carries context bits, and it is used when it shares a bit with the context that
 * the caller passes. UseFirstSynonyms and Chat_UseWeightedSynonyms go list by list over the whole
 * text, so a later list works on what earlier ones left. Chat_UseReplySynonyms instead goes word
 * by word and replaces each at most once.
 */
#include "engine/botlib/chat/synonyms.h"

#include "abi/bot/chat.h"
#include "base/fixed_vector.h"
#include "engine/botlib/chat/shared_file.h"
#include "engine/botlib/chat/words.h"
#include "engine/botlib/support/helpers.h"

namespace {

constexpr size_t kMaxContextLevels = 32;

struct Synonym {
    BotString text;
    float weight = 0;
};

// The context is a set of bits. A list outside all context blocks has none, so it matches no
// caller's context.
struct SynonymList {
    int context = 0;
    float totalWeight = 0;
    BotVector<Synonym> synonyms;  ///< At least two.
};

Immortal<BotVector<SynonymList>> synonymLists;

bool ReadSynonym(SourceRecord& source, Synonym& synonym) {
    if (!Source_ExpectString(source, "(") || !Source_ExpectText(source, synonym.text)) return false;
    // A replacement must have a length, because ReplaceReplyWord returns 0 for "nothing replaced".
    if (synonym.text.empty()) return Source_Error(source, "empty string");
    return Source_ExpectString(source, ",") && Source_ExpectFloat(source, synonym.weight) &&
           Source_ExpectString(source, ")");
}

/// Reads from after the "[".
bool ReadList(SourceRecord& source, SynonymList& list) {
    while (ReadSynonym(source, list.synonyms.emplace_back())) {
        list.totalWeight += list.synonyms.back().weight;
        if (Source_CheckString(source, "]")) {
            return list.synonyms.size() >= 2 || Source_Error(source, "synonym must have at least two entries");
        }
        if (!Source_ExpectString(source, ",")) break;
    }
    return false;
}

bool ReadSynonymFile(SourceRecord& source, BotVector<SynonymList>& lists) {
    // The innermost level is last, and it already includes the bits of all levels around it. A
    // list inside 2 { } inside 1 { } gets 1 | 2 = 3 and serves either context; after the inner "}"
    // new lists get 1 again.
    FixedVector<int, kMaxContextLevels> contexts;
    for (TokenRecord token; Source_ReadToken(source, token);) {
        const int context = contexts.empty() ? 0 : contexts.back();
        if (token.kind == kScriptNumber) {
            if (!contexts.push_back(context | token.intValue)) {
                return Source_Error(source, "more than %zu context levels", kMaxContextLevels);
            }
            if (!Source_ExpectString(source, "{")) return false;
        } else if (token.Is(kPunctCloseBrace)) {
            if (contexts.empty()) return Source_Error(source, "too many }");
            contexts.pop_back();
        } else if (token.Is(kPunctOpenBracket)) {
            if (!ReadList(source, lists.emplace_back(SynonymList{context}))) return false;
        } else if (token.kind == kScriptPunctuation) {
            return Source_Error(source, "unexpected %s", token.Text());
        }
    }
    return contexts.empty() || Source_Error(source, "missing }");
}

// The chosen synonym is told apart by its address, so it must be an element of the list and not a
// copy.
void ReplaceOthersBy(const Synonym& chosen, const SynonymList& list, BotString& text, size_t size) {
    for (const Synonym& other : list.synonyms) {
        if (&other != &chosen) Chat_ReplaceWords(text, size, other.text, chosen.text);
    }
}

void UseFirstSynonyms(BotString& text, size_t size, int context) {
    for (const SynonymList& list : *synonymLists) {
        if (list.context & context) ReplaceOthersBy(list.synonyms.front(), list, text, size);
    }
}

/// Returns the length of what now stands at the position; 0 when nothing was replaced.
size_t ReplaceReplyWord(BotString& text, size_t position, int context) {
    for (const SynonymList& list : *synonymLists) {
        const BotString& first = list.synonyms.front().text;
        // A word that is already the first of this list is left for later lists. With the lists
        // (you, I) and (I, you), "you" passes the first and becomes "I" by the second.
        if (!(list.context & context) || Chat_IsWordAt(text, position, first)) continue;
        for (const Synonym& other : std::span(list.synonyms).subspan(1)) {
            if (Chat_IsWordAt(text, position, other.text) &&
                Chat_ReplaceWithin(text, kChatMessageSize, position, other.text.size(), first)) {
                return first.size();
            }
        }
    }
    return 0;
}

// With weights 1, 2 and 1, a draw of 2.5 gives the second, as the sum goes from 1 to 3. A draw of
// 4 is never exceeded and gives the last synonym with a weight above zero.
const Synonym& SynonymAtWeight(const SynonymList& list, float weight) {
    float sum = 0;
    const Synonym* chosen = &list.synonyms.front();
    for (const Synonym& synonym : list.synonyms) {
        if (synonym.weight > 0) chosen = &synonym;
        if ((sum += synonym.weight) > weight) break;
    }
    return *chosen;
}

}  // namespace

void Chat_LoadSynonyms(const char* fileName) { Chat_LoadSharedFile(fileName, synonymLists, ReadSynonymFile); }
void Chat_FreeSynonyms() { synonymLists.Reset(); }

void BotChat_ApplySynonyms(char* text, int size, int context) {
    // Must come before the casts, which would turn a negative size into a huge one.
    if (size <= 0) return;
    BotString edited(B_FieldText({text, static_cast<size_t>(size)}));
    UseFirstSynonyms(edited, static_cast<size_t>(size), context);
    BotLib_CopyOut(text, size, edited);
}

void Chat_UseFirstSynonyms(BotString& text, int context) { UseFirstSynonyms(text, kChatMessageSize, context); }

void Chat_UseReplySynonyms(BotString& text, int context) {
    // Without the cast, bytes above 127 would be negative where char is signed, and would count as
    // blanks.
    const auto inWord = [&](size_t position) { return static_cast<unsigned char>(text[position]) > ' '; };
    for (size_t position = 0; position < text.size(); ++position) {
        if (!inWord(position)) continue;
        position += ReplaceReplyWord(text, position, context);
        while (position < text.size() && inWord(position)) ++position;
    }
}

void Chat_UseWeightedSynonyms(BotString& text, int context) {
    for (const SynonymList& list : *synonymLists) {
        if (!(list.context & context)) continue;
        const float weight = BG_RandomFraction() * list.totalWeight;
        // A draw of 0, which a list without any weight always gives, leaves the text as it is.
        if (weight != 0) ReplaceOthersBy(SynonymAtWeight(list, weight), list, text, kChatMessageSize);
    }
}
