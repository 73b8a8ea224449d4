/*
 * Builds a factory definition from one JSON value and collects what is wrong with it along the
 * way. The checks that can refuse the value run first: its type, the required members, the base
 * game type and the characters of the id. The optional parts are read after that, and their faults
 * only add warnings. A refused value therefore adds exactly one error and no warning.
 */
#include "engine/services/rotation/factory.h"

#include <algorithm>

#include "base/text/text.h"
#include "engine/services/json/json_value.h"
#include "engine/services/rotation/game_type_words.h"

namespace zarn::server::rotation {
namespace {

struct RequiredMember {
    std::string_view name;
    JsonValueType type;
    const char* complaint;
};

// Checked in this order, so a value that lacks several members is refused for the first of them.
// FromJson later uses these members without a null check and relies on this table.
constexpr RequiredMember kRequiredMembers[] = {
    {"id", JsonValueType::String, "factory requires an exact string 'id' field"},
    {"basegt", JsonValueType::String, "factory requires an exact string 'basegt' field"},
    {"title", JsonValueType::String, "factory requires an exact string 'title' field"},
    {"cvars", JsonValueType::Object, "factory requires an exact object 'cvars' field"},
};

std::nullopt_t Refuse(FactoryDiagnostics& diagnostics, const char* message) {
    diagnostics.push_back({FactoryDiagnostic::Severity::kError, message});
    return std::nullopt;
}

void Warn(FactoryDiagnostics& diagnostics, std::string message) {
    diagnostics.push_back({FactoryDiagnostic::Severity::kWarning, std::move(message)});
}

std::optional<std::string> ReadOptionalText(const JsonValue& factory, const std::string& name,
                                            FactoryDiagnostics& diagnostics) {
    const JsonValue* member = factory.FindMember(name);
    if (!member) return std::nullopt;
    if (member->Is(JsonValueType::String)) return member->TerminatedText();
    Warn(diagnostics, "ignored non-string optional factory '" + name + "' field");
    return std::nullopt;
}

std::vector<std::string> ReadTags(const JsonValue& factory, FactoryDiagnostics& diagnostics) {
    const JsonValue* member = factory.FindMember("tags");
    if (!member) return {};
    if (!member->Is(JsonValueType::Array)) {
        Warn(diagnostics, "ignored non-array optional factory 'tags' field");
        return {};
    }

    std::vector<std::string> tags;
    // Only the first eight elements are looked at, whatever their type. Of ten tags whose third is
    // a number, eight are examined and seven kept. One warning is added, however many were not
    // strings.
    const size_t examined = std::min(member->children.size(), FactoryDefinition::kMaxTags);
    for (const JsonValue& tag : std::span(member->children).first(examined)) {
        if (tag.Is(JsonValueType::String)) tags.push_back(tag.TerminatedText());
    }
    if (tags.size() < examined) Warn(diagnostics, "ignored non-string factory tag");
    return tags;
}

std::vector<FactorySetting> ReadSettings(const JsonValue& cvars, FactoryDiagnostics& diagnostics) {
    std::vector<std::string> names = cvars.memberNames;
    // Sorting comes before the cut, so of 300 settings those kept are the 256 whose names sort
    // first, not the first in the document.
    std::ranges::sort(names);
    if (names.size() > FactoryDefinition::kMaxSettings) {
        Warn(diagnostics, "factory settings after the retail 256-setting limit were ignored");
        names.resize(FactoryDefinition::kMaxSettings);
    }

    std::vector<FactorySetting> settings;
    for (const std::string& name : names) {
        const std::optional<std::string> value = cvars.FindMember(name)->ToCvarText();
        if (!value) {
            Warn(diagnostics,
                 "factory setting '" + name + "' has no retail CVar representation and terminates application");
        }
        // An unusable value stays in the list, marked invalid and with empty text, so that a
        // reader of the list can see where to stop.
        settings.push_back({name, value.value_or(""), value.has_value()});
    }
    return settings;
}

}  // namespace

bool IsSafeInCommand(std::string_view word) {
    return std::ranges::none_of(word, [](char c) { return c == ';' || c == '"' || B_IsControl(c); });
}

std::optional<FactoryDefinition> FactoryDefinition::FromJson(const JsonValue& value, FactoryDiagnostics& diagnostics) {
    if (!value.Is(JsonValueType::Object)) return Refuse(diagnostics, "factory array elements must be JSON objects");
    for (const RequiredMember& required : kRequiredMembers) {
        const JsonValue* member = value.FindMember(required.name);
        if (!member || !member->Is(required.type)) return Refuse(diagnostics, required.complaint);
    }
    // The position of the word is the GameType itself: "duel" is at 1. The word table must keep
    // the order of that enum.
    const auto* word = std::ranges::find(kGameTypeWords, value.FindMember("basegt")->TerminatedText());
    if (word == std::end(kGameTypeWords)) {
        return Refuse(diagnostics, "factory 'basegt' is not one of the retail case-sensitive tokens");
    }
    std::string id = value.FindMember("id")->TerminatedText();
    if (!IsSafeInCommand(id))
        return Refuse(diagnostics, "factory 'id' must not contain ';', '\"' or control characters");

    // Braced initializers run from top to bottom, so warnings come in the order author,
    // description, tags, settings.
    return FactoryDefinition{
        .id = std::move(id),
        .title = value.FindMember("title")->TerminatedText(),
        .author = ReadOptionalText(value, "author", diagnostics),
        .description = ReadOptionalText(value, "description", diagnostics),
        .baseGameType = static_cast<GameType>(word - kGameTypeWords),
        .tags = ReadTags(value, diagnostics),
        .settings = ReadSettings(*value.FindMember("cvars"), diagnostics),
    };
}

}  // namespace zarn::server::rotation
