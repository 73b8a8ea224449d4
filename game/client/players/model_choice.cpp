#include "game/client/players/model_choice.h"

#include <algorithm>

#include "base/text/info.h"
#include "base/text/text.h"
#include "game/client/module/engine_calls.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"

namespace {

/// The models that are known to have the tinted skin.
constexpr const char* kBuiltinCharacters[] = {kDefaultPlayerModel, "veskar"};

/// The places in a text of colours, where '?' stands for the team's colour.
enum ColourPlace { kHeadPlace, kTorsoPlace, kLegsPlace, kFirstPlace, kSecondPlace, kColourPlaces };
constexpr char kTeamColours[] = "???";

/// A model and a skin that the viewer's settings force on somebody.
struct Disguise {
    std::string_view model, skin;
    std::string_view colours;
};

bool CG_IsBuiltinCharacter(std::string_view name) {
    return std::any_of(std::begin(kBuiltinCharacters), std::end(kBuiltinCharacters),
                       [&](const char* builtin) { return B_SameTextNoCase(builtin, name); });
}

Vec3 CG_ColourFromDigit(char digit) {
    if (digit < '1' || digit > '7') return Splat(1);
    const auto bit = [bits = digit - '0'](int place) { return static_cast<float>(bits >> place & 1); };
    return {bit(0), bit(1), bit(2)};
}

char TeamDigit(int team) { return team == kTeamRed ? '1' : team == kTeamBlue ? '4' : '7'; }

/// Colours the places from `first` on, as far as the text goes.
void CG_ApplyColourString(std::string_view text, ClientInfo& info, ColourPlace first) {
    Vec3* const places[kColourPlaces] = {&info.headColour, &info.torsoColour, &info.legsColour, &info.firstColour,
                                         &info.secondColour};
    for (size_t place = first; place < std::min<size_t>(text.size(), kColourPlaces); ++place) {
        *places[place] = CG_ColourFromDigit(text[place] == '?' ? TeamDigit(info.team) : text[place]);
    }
}

/// "model" or "model/skin".
Disguise Split(std::string_view text, std::string_view skinIfNone) {
    const bool hasSkin = text.find('/') != text.npos;
    const std::string_view model = B_TakeUntil(text, '/');
    return {model, hasSkin ? text : skinIfNone};
}

/// A setting that names the tinted skin in place of a model lets each player keep theirs.
Disguise Tinted(std::string_view setting, std::string_view ownText, std::string_view colours) {
    if (!B_SameTextNoCase(setting, kTintedSkin)) return {B_TakeUntil(setting, '/'), kTintedSkin, colours};
    const std::string_view own = B_TakeUntil(ownText, '/');
    return {CG_IsBuiltinCharacter(own) ? own : kDefaultPlayerModel, kTintedSkin, colours};
}

/// Whether this is the player being watched, in a demo or by a spectator, in a game without teams.
bool IsWatchedLoner(int clientNum) {
    if (CG_IsTeamGame()) return false;
    if (!cg.snap) return cg.demoPlayback;
    return CG_ViewedTeam() == kTeamFree && CG_ViewedClient() == clientNum && (cg.demoPlayback || CG_IsFollowing());
}

std::optional<Disguise> TeamGameDisguise(int team, int clientNum, std::string_view ownText) {
    const Viewer viewer = CG_CurrentViewer();
    const bool enemy = team != viewer.team;
    const char* model = (enemy ? cg_enemyModel : cg_teamModel).text;
    if (!model[0] || team == kTeamSpectator || (!enemy && clientNum == viewer.clientNum)) return std::nullopt;
    const char* colours = (enemy ? cg_enemyColors : cg_teamColors).text;
    return Tinted(model, ownText, colours[0] && viewer.team != kTeamSpectator ? colours : kTeamColours);
}

std::optional<Disguise> FreeGameDisguise(int clientNum, std::string_view ownText) {
    const char* model = cg_enemyModel.text;
    if (!model[0] || clientNum == CG_CurrentViewer().clientNum) return std::nullopt;
    if (B_SameTextNoCase(model, kTintedSkin)) return Tinted(model, ownText, cg_enemyColors.text);
    if (IsWatchedLoner(clientNum)) return std::nullopt;
    Disguise disguise = Split(model, kTintedSkin);
    disguise.colours = cg_enemyColors.text;
    return disguise;
}

/// The model that the server makes everybody wear, or empty. Without custom heads a head comes with its body, so the
/// body's model then stands for the head too.
const char* ServerModelOverride(bool isBody) {
    if (isBody || cgs.headModelOverride[0]) return isBody ? cgs.bodyModelOverride : cgs.headModelOverride;
    return cgs.allowCustomHeads ? "" : cgs.bodyModelOverride;
}

void CG_ChooseClientModel(ClientInfo& info, int clientNum, std::string_view ownText, bool isBody) {
    const auto wear = [&](const Disguise& choice) {
        B_strncpyz(isBody ? info.chosenModel : info.chosenHeadModel, choice.model);
        B_strncpyz(isBody ? info.chosenSkin : info.chosenHeadSkin, choice.skin);
    };
    if (const char* required = ServerModelOverride(isBody); required[0]) return wear(Split(required, kDefaultSkin));

    const std::optional<Disguise> disguise =
        CG_IsTeamGame() ? TeamGameDisguise(info.team, clientNum, ownText) : FreeGameDisguise(clientNum, ownText);
    if (!disguise) {
        if (cg_forceModel.integer) return wear(Split(CG_SysCvarText("model"), kDefaultSkin));
        return wear(Split(ownText, kDefaultSkin));
    }
    wear(*disguise);
    if (!isBody) return;
    CG_ApplyColourString(disguise->colours, info, kHeadPlace);
    info.forcedColours = true;
}

bool TakesTeamShotColours(int team, int clientNum) {
    if (team == kTeamSpectator) return false;
    const Viewer viewer = CG_CurrentViewer();
    return IsWatchedLoner(clientNum) ||
           (IsRedOrBlue(team) && team == viewer.team && (clientNum != viewer.clientNum || cg.demoPlayback));
}

}  // namespace

Viewer CG_CurrentViewer() {
    if (!cg.snap) return {cg.clientNum, kTeamSpectator};
    const int team = cgs.clients[CG_ViewedClient()].team;
    return {CG_ViewedClient(), team == kTeamSpectator ? CG_ViewedTeam() : team};
}

void CG_ChooseClientLooks(ClientInfo& info, int clientNum, std::string_view playerText) {
    info.firstColour = CG_ColourFromDigit(Info_ValueForKey(playerText, "c1")[0]);
    info.secondColour = CG_ColourFromDigit(Info_ValueForKey(playerText, "c2")[0]);
    info.headColour = info.torsoColour = info.legsColour = Splat(1);
    if (TakesTeamShotColours(info.team, clientNum)) CG_ApplyColourString(cg_teamColors.text, info, kFirstPlace);

    CG_ChooseClientModel(info, clientNum, Info_Find(playerText, "model"), true);
    CG_ChooseClientModel(info, clientNum, Info_Find(playerText, cgs.allowCustomHeads ? "hmodel" : "model"), false);
}
