/*
 * Tells the body parts of other living players from the rest of a scene's models and adds them a
 * second time with a highlight shader. The names of registered models and skins are first turned
 * into marks by handle. As the client game adds entities, each goes to the renderer unchanged, and
 * those that the marks and the snapshot identify are also copied into a shared list. When the
 * scene is about to be rendered, the copies are submitted once per enabled pass, and the list is
 * emptied so that nothing carries over into the next scene.
 */
#include "engine/client/effects/player_highlight.h"

#include <algorithm>
#include <array>
#include <optional>

#include "abi/game/configstrings.h"
#include "abi/game/game_type.h"
#include "base/fixed_vector.h"
#include "base/text/info.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/client/state/active.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"

namespace {

// Handles outside 1..1023 are not noted, and such assets then count as no part of a player.
constexpr int kNamedHandles = 1024;
constexpr size_t kMaxCaptures = 4096;
/// How far a body part may be from the player whom it belongs to.
constexpr float kBodyReach = 64;
// An entity with any one of these flags is never highlighted.
constexpr int32_t kUnhighlightedEffects = kRenderMirrorsOnly | kRenderOwnViewOnly | kRenderDepthHack | kRenderCrosshair;

/// The bits of cl_playerHighlight.
enum HighlightPass { kPassRim = 0x1, kPassOutline = 0x2 };
// The alphas apply when a colour text has no fourth number, and before the intensity scales them.
constexpr uint8_t kRimAlpha = 112;
constexpr uint8_t kOutlineAlpha = 208;
constexpr float kRimScale = 1.03f;

constexpr ByteColor kWarmFallback = {208, 96, 96, 0};
constexpr ByteColor kBlueFallback = {96, 144, 224, 0};

constexpr std::string_view kPlayerFolder = "models/players/";
constexpr std::string_view kBodyModels[] = {"lower.md3", "upper.md3", "head.md3", "lower.iqm", "upper.iqm", "head.iqm"};
constexpr std::string_view kBodySkinPrefixes[] = {"lower_", "upper_", "head_"};

struct BodySkin {
    bool ofPlayer;
    Team team;
};

struct HighlightCapture {
    refEntity entity;
    bool integerShaderTime;
    Team team;
};

/// What the names of the client game's assets say, by handle.
std::array<bool, kNamedHandles> bodyModels;
std::array<BodySkin, kNamedHandles> skins;

FixedVector<HighlightCapture, kMaxCaptures> captures;
ShaderHandle rimShader, outlineShader;

bool CL_IsPlayerSkinName(std::string_view name) {
    return B_HasPrefix(name, kPlayerFolder) && std::ranges::any_of(kBodySkinPrefixes, [&](auto prefix) {
               return B_HasPrefix(B_FileNamePart(name), prefix);
           });
}

Vec3 CL_RefEntityPosition(const refEntity& entity) {
    return entity.renderfx & kRenderLightingOrigin ? entity.lightingOrigin : entity.origin;
}

// Matches the part to the nearest player entity within 64 units, comparing squared distances, so
// the search starts at 4096. Between equally near entities the later one wins.
bool IsLivingOtherPlayer(Vec3 position) {
    const ClientSnapshot& snapshot = clActive.snapshot;
    const entityState* nearest = nullptr;
    float nearestDistance = Square(kBodyReach);
    for (int i = 0; i < snapshot.entityCount; ++i) {
        const entityState& state = clActive.EntityOf(snapshot, i);
        const float distance = DistanceSquared(state.pos.trBase, position);
        if (state.eType != ET_PLAYER || distance > nearestDistance) continue;
        nearest = &state;
        nearestDistance = distance;
    }
    if (nearest && (nearest->clientNum == snapshot.player.clientNum || (nearest->eFlags & kEntityDead))) return false;
    // The viewer's own position comes from the player state. With squared distances of 400 to the
    // nearest entity and 900 to the viewer, the part is another player's; a tie goes to the
    // viewer.
    return nearestDistance < DistanceSquared(snapshot.player.origin, position);
}

/// The team in whose colour the entity is highlighted, if it is.
std::optional<Team> CL_ClassifyHighlightEntity(const refEntity& entity) {
    if (!clCvars.playerHighlight->integer || !clActive.snapshot.valid) return std::nullopt;
    // A pass works by replacing the custom shader, so entities that already have one are left
    // alone.
    if (entity.reType != kRefModel || entity.customShader || (entity.renderfx & kUnhighlightedEffects))
        return std::nullopt;

    const BodySkin skin = B_InRange(entity.customSkin, kNamedHandles) ? skins[entity.customSkin] : BodySkin{};
    // Either mark is enough. Handle 0 is within the table but never noted, so it reads as no body.
    const bool isBody = skin.ofPlayer || (B_InRange(entity.model, kNamedHandles) && bodyModels[entity.model]);
    if (!isBody || !IsLivingOtherPlayer(CL_RefEntityPosition(entity))) return std::nullopt;

    // Without teams, the colour in the skin's name says nothing about sides and is ignored. In a
    // team game, the skin has to name red or blue.
    if (!IsTeamGame(B_TextToInt(Info_ValueForKey(CL_ConfigstringText(kConfigServerInfo), "g_gametype"))))
        return kTeamFree;
    return IsRedOrBlue(skin.team) ? std::optional(skin.team) : std::nullopt;
}

// A viewer on red sees blue players in the enemy colour and red ones in the teammate colour; an
// empty text falls through to the colour of the side. A viewer on neither side gets the red and
// blue colours directly. Without teams, everyone else is an enemy, with the free colour as the
// fallback.
const char* ColorText(Team team) {
    const int ownTeam = clActive.snapshot.player.persistant[kPersistTeam];
    if (team == kTeamFree || IsRedOrBlue(ownTeam)) {
        const bool teammate = team != kTeamFree && team == ownTeam;
        const char* override =
            (teammate ? clCvars.playerHighlightTeammateColor : clCvars.playerHighlightEnemyColor)->text;
        if (*override) return override;
    }
    if (team == kTeamFree) return clCvars.playerHighlightFreeColor->text;
    return (team == kTeamRed ? clCvars.playerHighlightRedColor : clCvars.playerHighlightBlueColor)->text;
}

uint8_t CL_ParseColourByte(float value) { return B_FloatToByte(value + 0.5f); }

ByteColor CL_HighlightColour(Team team, uint8_t baseAlpha, const CvarRecord* intensity) {
    ByteColor color = team == kTeamBlue ? kBlueFallback : kWarmFallback;
    color.a = baseAlpha;
    Color read = {};
    if (const int count = B_ScanNumbers(ColorText(team), read.r, read.g, read.b, read.a); count >= 3) {
        for (int channel = 0; channel < count; ++channel) color[channel] = CL_ParseColourByte(read[channel]);
    }
    color.a = CL_ParseColourByte(color.a * intensity->value);
    return color;
}

struct Pass {
    ShaderHandle shader;  ///< 0 when the pass is off.
    float scale;
    std::array<ByteColor, kTeamSpectator> colors;
};

// Works out the colours once per scene, so that the cvar texts are not parsed again for each
// capture.
Pass MakePass(bool wanted, ShaderHandle shader, float scale, uint8_t alpha, const CvarRecord* intensity) {
    Pass pass = {wanted ? shader : 0, scale, {}};
    for (const Team team : {kTeamFree, kTeamRed, kTeamBlue})
        pass.colors[team] = CL_HighlightColour(team, alpha, intensity);
    return pass;
}

// Changes a copy, because the same capture is used again by the next pass. An alpha of 0 would
// show nothing, so it is skipped like a pass that is off.
void Submit(const HighlightCapture& capture, const Pass& pass) {
    if (!pass.shader || pass.colors[capture.team].a == 0) return;
    refEntity entity = capture.entity;
    entity.renderfx |= kRenderNoShadow;
    entity.customShader = pass.shader;
    entity.shaderColor = pass.colors[capture.team];
    // The scale reaches the shader through the first texture coordinate.
    entity.shaderTexCoord = {pass.scale, 0};
    clRenderer.RE_AddRefEntityToScene(&entity, capture.integerShaderTime);
}

}  // namespace

void CL_NoteModelName(ModelHandle model, const char* name) {
    if (model <= 0 || model >= kNamedHandles) return;
    // Also stores false, so a handle that is noted again under another name loses its old mark.
    // "models/players/x/upper.md3" matches, "models/players/x/weapon.md3" does not.
    bodyModels[model] = B_HasPrefix(name, kPlayerFolder) && std::ranges::any_of(kBodyModels, [&](auto file) {
                            return B_SameTextNoCase(B_FileNamePart(name), file);
                        });
}

void CL_NoteSkinName(SkinHandle skin, const char* name) {
    if (skin <= 0 || skin >= kNamedHandles) return;
    const auto holds = [&](const char* part) { return std::string_view(name).find(part) != std::string_view::npos; };
    // "lower_red.skin" gives red and "lower_default.skin" gives free. The search is
    // case-sensitive.
    const Team team = holds("_red.skin") ? kTeamRed : holds("_blue.skin") ? kTeamBlue : kTeamFree;
    skins[skin] = CL_IsPlayerSkinName(name) ? BodySkin{true, team} : BodySkin{};
}

void CL_AddCGameRefEntity(const refEntity& entity, bool integerShaderTime) {
    clRenderer.RE_AddRefEntityToScene(&entity, integerShaderTime);
    if (const auto team = CL_ClassifyHighlightEntity(entity)) captures.push_back({entity, integerShaderTime, *team});
}

void CL_ClearHighlightCaptures() { captures.clear(); }

void CL_SubmitPlayerHighlights(const SceneDef* scene) {
    const int passes = clCvars.playerHighlight->integer;
    // Scenes without the world get no highlights, and their captures are dropped too, or they
    // would turn up in the next scene.
    if (captures.empty() || !passes || !scene || (scene->flags & RDF_NOWORLDMODEL)) return captures.clear();
    // 0 means not asked for yet. The reset returns both handles to 0, so they are fetched anew
    // after a reload.
    if (!rimShader) rimShader = clRenderer.RE_GetShaderHandle("<zarn_enemy_rim>");
    if (!outlineShader) outlineShader = clRenderer.RE_GetShaderHandle("<zarn_enemy_outline>");

    const Pass rim = MakePass(passes & kPassRim, rimShader, kRimScale, kRimAlpha, clCvars.playerHighlightRimIntensity);
    // The outline also needs a stencil buffer; without one only the rim can be drawn.
    const Pass outline =
        MakePass((passes & kPassOutline) && clVideo.config.stencilBits > 0, outlineShader,
                 clCvars.playerHighlightOutlineScale->value, kOutlineAlpha, clCvars.playerHighlightOutlineIntensity);
    for (const HighlightCapture& capture : captures) {
        Submit(capture, rim);
        Submit(capture, outline);
    }
    captures.clear();
}

void CL_ResetHighlightState() {
    // The marks are kept by handle, so old ones would stick to whatever assets receive the same
    // handles next.
    bodyModels = {};
    skins = {};
    rimShader = outlineShader = 0;
    captures.clear();
}
