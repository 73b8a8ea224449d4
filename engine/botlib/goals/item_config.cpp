/*
 * Reads the item configuration: a series of "iteminfo" definitions, each with a class name
 * followed by a block of fields that fills one ItemInfo. The position of a record matters, as
 * level items and weight tables refer to it by index.
 */
#include "engine/botlib/goals/item_config.h"

#include "base/text/text.h"
#include "engine/botlib/script/struct_reader.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"

namespace {

// Ties the field names of the file to the members. The class name is missing here because it
// stands before the block and is read separately.
constexpr FieldSpec kItemFields[] = {
    BOT_FIELD(ItemInfo, name, kString),        BOT_FIELD(ItemInfo, model, kString),
    BOT_FIELD(ItemInfo, modelindex, kInteger), BOT_FIELD(ItemInfo, type, kInteger),
    BOT_FIELD(ItemInfo, index, kInteger),      BOT_FIELD(ItemInfo, respawntime, kFloat),
    BOT_VECTOR_FIELD(ItemInfo, mins),          BOT_VECTOR_FIELD(ItemInfo, maxs),
};
constexpr StructSpec kItemSpec = {sizeof(ItemInfo), kItemFields};

bool ReadItems(SourceRecord& source, size_t maxItems, ItemConfig& config) {
    for (TokenRecord token; Source_ReadToken(source, token);) {
        if (!token.Is("iteminfo")) return Source_Error(source, "unknown definition %s", token.Text());
        // Tested before adding, so exactly maxItems records are accepted.
        if (config.size() == maxItems) return Source_Error(source, "more than %zu item info defined", maxItems);
        ItemInfo& item = config.emplace_back();
        BotString className;
        if (!Source_ExpectText(source, className) || !Struct_Read(source, kItemSpec, &item)) return false;
        // Cuts a class name longer than 31 characters to fit the array with its null.
        B_strncpyz(item.classname, className);
    }
    return true;
}

}  // namespace

std::optional<ItemConfig> BotGoal_ReadItemConfig(const char* fileName) {
    const size_t maxItems = BotLib_VarTableSize("max_iteminfo", "256");
    const SourcePtr source = Source_LoadBotFile(fileName);
    ItemConfig config;
    // The loop in ReadItems also ends when a token cannot be read, so the source is asked for
    // errors afterwards. An empty configuration passes with a warning.
    if (!source || !ReadItems(*source, maxItems, config) || Source_MetError(*source)) return std::nullopt;
    if (config.empty()) BotLib_Warning("no item info loaded\n");
    BotLib_Message("loaded %s\n", fileName);
    return config;
}
