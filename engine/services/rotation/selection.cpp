#include "engine/services/rotation/selection.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/print.h"
#include "engine/services/rotation/rotation.h"
#include "engine/services/rotation/tables.h"

using namespace zarn::server::rotation;

namespace {

/// Any pak can bring a factory, so it gets no say over these. Read-only cvars are the engine's and the game's own
/// account of the server, such as sv_running, which would take the server off the network.
constexpr CvarFlags kOutOfFactoriesReach = kCvarReadOnly | kCvarPrivate | kCvarWriteProtected | kCvarProtected;

/// A cvar that the applied factory has set.
struct PushedCvar {
    std::string name;
    bool existed;  ///< If so, its earlier value has been saved.
};

/// A reload keeps the applied factory at its order index, so that index identifies it in every catalog.
struct AppliedFactory {
    std::optional<FactoryDefinition> definition;
    bool pushed = false;  ///< Whether its settings are in the cvars now.
    std::vector<PushedCvar> cvars;
};

AppliedFactory applied;

void PushSetting(const FactoryDefinition& factory, const FactorySetting& setting) {
    const char* const name = setting.name.c_str();
    const CvarRecord* cvar = Cvar_Find(name);
    if (Cvar_IsSecret(name) || (cvar && (cvar->flags & kOutOfFactoriesReach))) {
        Com_ConsolePrintf("^3factory %s may not set %s; skipping it^7\n", factory.id.c_str(), name);
        return;
    }
    if (std::ranges::none_of(applied.cvars,
                             [&](const PushedCvar& earlier) { return B_SameTextNoCase(earlier.name, name); })) {
        Cvar_SaveValue(name);
        applied.cvars.push_back({name, cvar != nullptr});
    }
    // A new cvar is made as a user would make it, so that the game, which registers it later, still chooses its
    // default.
    Cvar_Assign(name, setting.value.c_str(), /*force=*/cvar != nullptr);
}

void Rotation_RestoreFactoryCvars() {
    for (const auto& [name, existed] : applied.cvars) {
        if (existed) {
            Cvar_RestoreSavedValue(name.c_str());
        } else if (Cvar_Find(name) && !Cvar_Unset(name.c_str())) {
            Cvar_ForceDefault(name.c_str());
        }
    }
    applied.cvars.clear();
    applied.pushed = false;
}

void Push(FactoryDefinition factory) {
    Rotation_RestoreFactoryCvars();
    for (const FactorySetting& setting : factory.settings) {
        if (!setting.valid) break;
        PushSetting(factory, setting);
    }
    Cvar_StoreInt("g_gametype", factory.baseGameType);
    Cvar_Store("g_factory", factory.id.c_str());
    Cvar_Store("g_factoryTitle", factory.title.c_str());
    applied.definition = std::move(factory);
    applied.pushed = true;
}

/// The factory that a map command asks for. Prints why when there is none that the server may start.
const FactoryDefinition* ChooseFactory(std::string_view argument, bool argumentGiven) {
    const FactoryDefinition* factory = AppliedFactoryDefinition();
    if (!argument.empty() || (!factory && argumentGiven)) {
        factory = ActiveFactories().FindById(argument);
        if (!factory) {
            Com_ConsolePrintf("Invalid factory specified.\n");
            return nullptr;
        }
    }
    if (!factory || (factory->IsHidden() && Cvar_IntOf("sv_serverType") > 0)) {
        Rotation_PrintMapUsage(Cmd_ArgText(0));
        return nullptr;
    }
    return factory;
}

/// A hidden factory that the command names plays any map, as devmap does.
bool RefusesMap(std::string_view map, const FactoryDefinition& factory, std::string_view factoryArgument, bool devmap) {
    const bool anyMapWillDo = devmap || (factory.IsHidden() && !factoryArgument.empty());
    return !anyMapWillDo &&
           Rotation_GetArenaSupport(ActiveArenas(), map, factory.baseGameType) == ArenaSupport::Unsupported;
}

}  // namespace

const FactoryDefinition* zarn::server::rotation::AppliedFactoryDefinition() {
    return applied.definition ? &*applied.definition : nullptr;
}

bool Rotation_ApplyFactoryForMap(std::string_view map, std::string_view factoryArgument, bool factoryArgumentGiven,
                                 bool devmap) {
    Rotation_EnsureLoaded();
    const FactoryDefinition* factory = ChooseFactory(factoryArgument, factoryArgumentGiven);
    if (!factory) return false;

    if (RefusesMap(map, *factory, factoryArgument, devmap)) {
        Com_ConsolePrintf("Map not supported for this gametype.\n");
        return false;
    }
    if (!applied.pushed || applied.definition->orderIndex != factory->orderIndex) Push(*factory);
    return true;
}

bool Rotation_IsMapUnsupported(std::string_view map, std::string_view factoryArgument) {
    Rotation_EnsureLoaded();
    const FactoryDefinition* factory =
        factoryArgument.empty() ? AppliedFactoryDefinition() : ActiveFactories().FindById(factoryArgument);
    return factory && RefusesMap(map, *factory, factoryArgument, /*devmap=*/false);
}

bool Rotation_HasFactorySelection() {
    Rotation_EnsureLoaded();
    return applied.definition.has_value();
}

void Rotation_PrintMapUsage(std::string_view commandName) {
    if (commandName.empty()) commandName = "map";
    Com_ConsolePrintf("%.*s (map) (factory)\nValid factories: ", ZARN_VIEW_ARGS(commandName));
    for (const FactoryDefinition& factory : ActiveFactories().Definitions()) {
        if (factory.IsShown()) Com_ConsolePrintf("%s ", factory.id.c_str());
    }
    Com_ConsolePrintf("\n");
}

void Rotation_ClearFactorySelection() {
    Rotation_RestoreFactoryCvars();
    applied.definition.reset();
    Cvar_Store("g_factory", "");
    Cvar_Store("g_factoryTitle", "");
}

void Rotation_ResetState() { Rotation_RestoreFactoryCvars(); }

void Rotation_FactoryTagList(std::span<char> out) {
    if (out.empty()) return;
    out[0] = '\0';
    if (!applied.definition) return;
    for (const std::string& tag : applied.definition->tags) {
        if (!tag.empty()) B_AppendFormat(out, "%s%s", out[0] ? "," : "", tag.c_str());
    }
}
