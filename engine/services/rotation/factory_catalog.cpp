/*
 * Loads factory documents into one list sorted by order index and writes that list as JSON for the
 * web menus. A document is parsed and its definitions checked before any is added, so a parse
 * error leaves the catalog as it was. A catalog may be built with a reserved index, which loading
 * steps over and RetainActive later fills once. Duplicate ids stay in the list: a lookup finds the
 * first, while the web list gives the last one that may be shown.
 */
#include "engine/services/rotation/factory_catalog.h"

#include <algorithm>
#include <functional>

#include "base/text/text.h"
#include "engine/services/json/json_reader.h"

namespace zarn::server::rotation {
namespace {

using Severity = FactoryDiagnostic::Severity;

/// Adds an item, or puts it in the place of the one that has the same key.
template <typename Item, typename Key>
void AddOrReplace(std::vector<Item>& items, const Item& item, Key key) {
    // A replaced item keeps the position of the first with that key but takes the content of the
    // last.
    const auto same = std::ranges::find(items, std::invoke(key, item), key);
    if (same == items.end()) {
        items.push_back(item);
    } else {
        *same = item;
    }
}

void WriteSettings(BoundedJsonWriter& json, std::span<const FactorySetting> settings) {
    std::vector<FactorySetting> taken;
    for (FactorySetting setting : settings) {
        // The first invalid setting ends the list. Names are lowercased on the loop's own copy, so
        // two that differ only in case become one member with the later value.
        if (!setting.valid) break;
        B_LowercaseInPlace(setting.name.data());
        AddOrReplace(taken, setting, &FactorySetting::name);
    }

    json.Append("{");
    for (const FactorySetting& setting : taken) json.AppendMember(setting.name, setting.value);
    json.Append("}");
}

void WriteDefinition(BoundedJsonWriter& json, const FactoryDefinition& factory) {
    json.Append("{");
    json.AppendMember("id", factory.id);
    json.AppendMember("title", factory.title);
    json.AppendName("basegt");
    // Written as the number of the game type, so "duel" comes out as 1.
    json.Append(std::to_string(factory.baseGameType));
    if (factory.author) json.AppendMember("author", *factory.author);
    if (factory.description) json.AppendMember("description", *factory.description);
    json.AppendName("settings");
    WriteSettings(json, factory.settings);
    json.Append("}");
}

}  // namespace

FactoryCatalog::LoadResult FactoryCatalog::LoadDocument(std::string_view text) {
    JsonReader reader(text);
    JsonValue root;
    if (!reader.ParseDocument(root)) return {false, {{Severity::kError, std::string(reader.Error())}}};
    const bool isList = root.Is(JsonValueType::Array);
    if (!isList && !root.Is(JsonValueType::Object)) {
        return {false, {{Severity::kError, "factory document root must be a JSON object or array"}}};
    }

    // A reserved place counts as used even before it is filled. With one reserved and 1000
    // definitions read, 23 more fit.
    const size_t room = kMaxDefinitions - reservedIndex_.has_value() - CountRead();
    FactoryDiagnostics diagnostics;
    std::vector<FactoryDefinition> accepted;
    for (const JsonValue& candidate : isList ? std::span(root.children) : std::span(&root, 1)) {
        std::optional<FactoryDefinition> definition = FactoryDefinition::FromJson(candidate, diagnostics);
        if (!definition) continue;
        if (accepted.size() < room) {
            accepted.push_back(std::move(*definition));
        } else {
            diagnostics.push_back({Severity::kError, "factory definition exceeds the retail 1024-definition limit"});
        }
    }

    for (FactoryDefinition& definition : accepted) Add(std::move(definition), diagnostics);
    // A list is ok even when none of its elements was accepted; a single object must have been
    // accepted.
    return {isList || !accepted.empty(), std::move(diagnostics)};
}

void FactoryCatalog::Add(FactoryDefinition definition, FactoryDiagnostics& diagnostics) {
    if (FindById(definition.id)) {
        diagnostics.push_back({Severity::kWarning, "factory with id '" + definition.id +
                                                       "' already exists; retaining the duplicate in retail order"});
    }
    definition.orderIndex = static_cast<uint32_t>(CountRead());
    // With index 2 reserved, the third definition read gets 3 and the next gets 4, which leaves a
    // gap at 2.
    if (reservedIndex_ && definition.orderIndex >= *reservedIndex_) ++definition.orderIndex;
    Insert(std::move(definition));
}

void FactoryCatalog::Insert(FactoryDefinition definition) {
    const auto place =
        std::ranges::lower_bound(definitions_, definition.orderIndex, {}, &FactoryDefinition::orderIndex);
    definitions_.insert(place, std::move(definition));
}

bool FactoryCatalog::RetainActive(FactoryDefinition definition) {
    if (!reservedIndex_ || reservedFilled_ || definitions_.size() >= kMaxDefinitions) return false;
    definition.orderIndex = *reservedIndex_;
    // Worked out before Insert, while the size still counts only definitions that were read. With
    // five read, a reserved 2 is listed, while a reserved 7 lies past the end and is not.
    definition.listed = *reservedIndex_ < definitions_.size();
    Insert(std::move(definition));
    reservedFilled_ = true;
    return true;
}

const FactoryDefinition* FactoryCatalog::FindById(std::string_view id) const {
    const auto found = std::ranges::find(definitions_, id, &FactoryDefinition::id);
    return found == definitions_.end() ? nullptr : &*found;
}

JsonWriteResult FactoryCatalog::WriteWebJson(size_t capacity) const {
    std::vector<const FactoryDefinition*> shown;
    for (const FactoryDefinition& factory : definitions_) {
        if (factory.IsShown()) AddOrReplace(shown, &factory, &FactoryDefinition::id);
    }

    BoundedJsonWriter json(capacity);
    json.Append("{");
    for (const FactoryDefinition* factory : shown) {
        json.AppendName(factory->id);
        WriteDefinition(json, *factory);
    }
    json.Append("}");
    if (json.Overflowed()) return {false, "factory WebUI JSON exceeds the configured output byte cap"};
    return {true, json.Text()};
}

}  // namespace zarn::server::rotation
