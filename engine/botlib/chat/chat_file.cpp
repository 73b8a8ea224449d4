/*
 * Reads one bot's named block from a chat file and shares the result between the bots that ask for
 * it. A request looks in the cache first; on a miss the file is read block by block, and only the
 * blocks with the wanted name are parsed. Later types win over earlier ones of the same name.
 * While characters are being reloaded, the cache is neither searched nor filled.
 */
#include "engine/botlib/chat/chat_file.h"

#include "base/text/text.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"

namespace {

constexpr size_t kMaxCachedChats = 64;
constexpr size_t kLongestTypeName = 31;

Immortal<BotVector<std::shared_ptr<ChatFile>>> cache;

/// Reads from after the "{".
bool ReadTypes(SourceRecord& source, ChatFile& chat) {
    for (TokenRecord token; Source_ExpectAny(source, token);) {
        if (token.Is(kPunctCloseBrace)) return true;
        if (!token.Is("type")) return Source_Error(source, "expected type found %s", token.Text());
        ChatType& type = chat.types.emplace_back();
        if (!Source_ExpectText(source, type.name) || !Chat_ReadLines(source, type.lines)) break;
        // Longer names are cut to 31 characters, and a lookup compares the whole stored name, so
        // it has to ask for the cut form.
        if (type.name.size() > kLongestTypeName) type.name.resize(kLongestTypeName);
    }
    return false;
}

bool ReadBlocks(SourceRecord& source, ChatFile& chat) {
    bool found = false;
    for (TokenRecord token; Source_ReadToken(source, token);) {
        if (!token.Is("chat")) return Source_Error(source, "unknown definition %s", token.Text());
        BotString name;
        if (!Source_ExpectText(source, name) || !Source_ExpectString(source, "{")) return false;
        const bool wanted = B_SameTextNoCase(name, chat.chatName);
        // The loop goes on after a match, so several blocks of the same name add their types to
        // one chat. Blocks for other bots are skipped without being parsed.
        if (!(wanted ? ReadTypes(source, chat) : Source_SkipBlock(source))) return false;
        found |= wanted;
    }
    if (!found) BotLib_Error("couldn't find chat %s in %s\n", chat.chatName.c_str(), chat.fileName.c_str());
    return found;
}

std::shared_ptr<ChatFile> ReadChatFile(const char* fileName, const char* chatName) {
    const SourcePtr source = Source_LoadBotFile(fileName);
    const auto chat = BotLib_NewShared<ChatFile>();
    *chat = {fileName, chatName};
    // The last test also refuses a file whose blocks were read to the end but met an error on the
    // way.
    if (!source || !ReadBlocks(*source, *chat) || Source_MetError(*source)) {
        BotLib_Fatal("couldn't load chat %s from %s\n", chatName, fileName);
        return nullptr;
    }
    BotLib_Message("loaded %s from %s\n", chatName, fileName);

    if (BotLib_VarGetValue("bot_developer") != 0) {
        BotVector<BotString> missing;
        for (const ChatType& type : chat->types) BotCheckChatMessageIntegrety(type.lines, missing);
    }
    return chat;
}

}  // namespace

ChatLines* ChatFile::LinesOf(std::string_view type) {
    // Searches from the back, so that a type defined again further down replaces the earlier one.
    for (auto candidate = types.rbegin(); candidate != types.rend(); ++candidate) {
        if (B_SameTextNoCase(candidate->name, type)) return &candidate->lines;
    }
    return nullptr;
}

std::shared_ptr<ChatFile> Chat_LoadChatFile(const char* fileName, const char* chatName) {
    if (BotLib_ReloadsCharacters()) return ReadChatFile(fileName, chatName);

    for (const auto& chat : *cache) {
        // Compares case exactly, while the block search ignores it: "Ember" and "ember" find the
        // same block but take two cache entries.
        if (chat->fileName == fileName && chat->chatName == chatName) return chat;
    }
    // Tested after the search, so a full cache still serves the chats it holds and refuses only
    // new ones.
    if (cache->size() == kMaxCachedChats) {
        BotLib_Fatal("ichatdata table full; couldn't load chat %s from %s\n", chatName, fileName);
        return nullptr;
    }
    const auto chat = ReadChatFile(fileName, chatName);
    // A failure is not stored, so the next request reads the file again.
    if (chat) cache->push_back(chat);
    return chat;
}

// Bots that still hold a chat keep it alive through their own pointer.
void Chat_FreeChatFileCache() { cache.Reset(); }
