#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "abi/game/game_type.h"

struct JsonValue;

namespace zarn::server::rotation {

/// Whether a map name or a factory id can be put into a console command without ending or changing it.
bool IsSafeInCommand(std::string_view word);

struct FactoryDiagnostic {
    enum class Severity { kError, kWarning };

    Severity severity;
    std::string message;
};
using FactoryDiagnostics = std::vector<FactoryDiagnostic>;

struct FactorySetting {
    std::string name;
    std::string value;
    bool valid;  ///< False for a value that no cvar can hold. The settings after such a one are not used.
};

/// A game-type preset: a base game type and the cvars that go with it.
struct FactoryDefinition {
    static constexpr size_t kMaxTags = 8;
    static constexpr size_t kMaxSettings = 256;

    /// Adds to `diagnostics` what is wrong with the value, also when it makes a definition.
    static std::optional<FactoryDefinition> FromJson(const JsonValue& value, FactoryDiagnostics& diagnostics);

    /// A hidden factory is in no list and no map pool, and only an offline server may start it.
    bool IsHidden() const { return id.starts_with('_'); }
    bool IsShown() const { return listed && !IsHidden(); }

    std::string id;
    std::string title;
    std::optional<std::string> author;
    std::optional<std::string> description;
    GameType baseGameType = kGameFreeForAll;
    std::vector<std::string> tags;
    std::vector<FactorySetting> settings;  ///< Sorted by name.
    uint32_t orderIndex = 0;               ///< Its place in the catalog.
    bool listed = true;                    ///< False for an applied factory whose place a reload has left behind.
};

}  // namespace zarn::server::rotation
