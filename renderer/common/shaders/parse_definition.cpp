/*
 * Reads the body of one shader definition from the script into the draft. ParseBody hands each
 * word to ParseKeyword, which starts a stage, runs a keyword's parser, skips a line for the map
 * tools, or follows a conditional chain. A keyword parser returns nothing, so its bad values lead
 * at most to a warning, while a failing stage, fog line or condition ends the definition. The
 * result counts as defined only if it has stages, is a sky or has fog contents.
 */
#include "abi/world/surface_parms.h"
#include "base/math/trig.h"
#include "base/text/format.h"
#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/math/color_space.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/script_reader.h"
#include "renderer/common/tessellator/sky.h"

namespace {

// Used when a skyParms line gives a cloud height of 0.
constexpr float kDefaultCloudHeight = 512;
// The order fixes which side of the box each image goes to, since ParseSkyBox uses the same index
// for both.
constexpr const char* kSkyBoxSuffixes[kSkyBoxSides] = {"rt", "bk", "lf", "ft", "up", "dn"};

constexpr Named<float> kSortNames[] = {
    {"portal", kSortPortal},         {"sky", kSortSky},
    {"opaque", kSortOpaque},         {"decal", kSortDecal},
    {"seeThrough", kSortSeeThrough}, {"banner", kSortBanner},
    {"underwater", kSortUnderwater}, {"additive", kSortAdditive},
    {"nearest", kSortNearest},
};

constexpr Named<CullType> kCullTypes[] = {
    {"none", CullType::kTwoSided},  {"twosided", CullType::kTwoSided},  {"disable", CullType::kTwoSided},
    {"back", CullType::kBackSided}, {"backside", CullType::kBackSided}, {"backsided", CullType::kBackSided},
};

Vec3 Saturated(Vec3 color) { return Min(Max(color, kVecZero), Splat(1)); }

// Lines for the map tools, of which the renderer uses a few.

void R_ParseSunLine(ScriptReader& in) {
    // All six values are read before anything is stored, so a short line leaves an earlier sun as
    // it was.
    Vec3 color{};
    float intensity = 0;
    float bearing = 0;
    float elevation = 0;
    if (!in.Numbers({&color.x, &color.y, &color.z, &intensity, &bearing, &elevation})) return;
    if (R_LargestChannel(color) <= 0 || intensity <= 0) return;
    // The largest channel becomes 1 and intensity alone carries the brightness: (2, 1, 0.5) gives
    // (1, 0.5, 0.25). The check above keeps the divisor positive, and clamping removes negative
    // channels.
    color = Saturated(color / R_LargestChannel(color));
    const SineCosine around = B_SinCos(bearing * kRadiansPerDegree);
    const SineCosine up = B_SinCos(elevation * kRadiansPerDegree);
    // Bearing turns from x towards y and elevation lifts towards z. Bearing 90 with elevation 0
    // gives about (0, 1, 0), and elevation 90 gives about (0, 0, 1). The whole sun is replaced, so
    // the last valid line wins.
    in.shader.sun = {.present = true,
                     .color = color,
                     .direction = Normalized({around.cosine * up.cosine, around.sine * up.cosine, up.sine}),
                     .light = color * intensity,
                     .intensity = intensity};
}

void ParseDepthFade(ScriptReader& in) {
    float distance = 0;
    float bias = 0;
    if (!in.Numbers({&distance})) return in.Warn("missing scale for b3map_depthFade");
    if (!in.Numbers({&bias})) return in.Warn("missing bias for b3map_depthFade");
    if (distance <= 0) return in.Warn("b3map_depthFade scale must be greater than zero");
    // The script gives a distance but the shader stores its reciprocal, so 64 becomes 0.015625.
    // Both this and the flag are set only after the checks, which also rule out dividing by zero.
    in.shader.depthFade = {.scale = 1 / distance, .bias = bias};
    in.draft.wantsDepthFade = true;
}

void ParseSurfaceLight(ScriptReader& in) {
    const float value = B_TextToFloat(in.Argument());
    // A value that is not positive leaves an earlier one in force.
    if (value <= 0) return;
    in.shader.surfaceLight.present = true;
    in.shader.surfaceLight.value = value;
}

void ParseLightSubdivide(ScriptReader& in) {
    if (const float size = B_TextToFloat(in.Argument()); size > 0) in.shader.surfaceLight.subdivide = size;
}

void ParseLightColor(ScriptReader& in) {
    Vec3 color{};
    if (!R_ParseParenVector(in, color)) return;
    const float largest = R_LargestChannel(color);
    if (largest <= 0) return;
    in.shader.surfaceLight.hasColor = true;
    // Unlike the sun's colour, one that is already within range keeps its brightness: (0.5, 0.25,
    // 0) stays, while (4, 2, 0) becomes (1, 0.5, 0).
    in.shader.surfaceLight.color = Saturated(largest > 1 ? color / largest : color);
}

void ParseLightImage(ScriptReader& in) {
    const std::string_view name = in.Argument();
    if (name.empty()) return;
    Vec3 color;
    if (!R_AverageImageColor(name.data(), color)) {
        R_DeveloperPrint("WARNING: b3map_lightImage '%s' could not be loaded in shader '%s'\n", name.data(),
                         in.shader.name);
    } else if (R_LargestChannel(color) > 0) {
        in.shader.surfaceLight.hasImageColor = true;
        in.shader.surfaceLight.imageColor = color;
    }
}

using KeywordParser = void (*)(ScriptReader&);

constexpr Named<KeywordParser> kToolKeywords[] = {
    {"b3map_sun", R_ParseSunLine},
    {"b3map_sunExt", R_ParseSunLine},
    {"b3map_sunExt2", R_ParseSunLine},
    {"b3map_depthFade", ParseDepthFade},
    {"b3map_surfaceLight", ParseSurfaceLight},
    {"b3map_lightSubdivide", ParseLightSubdivide},
    {"b3map_lightRGB", ParseLightColor},
    {"b3map_lightColor", ParseLightColor},
    {"b3map_lightImage", ParseLightImage},
};

// Matching by prefix lets lines for the tools pass without a warning even when kToolKeywords has
// no parser for them.
bool IsToolKeyword(std::string_view word) {
    return B_HasPrefix(word, "qer") || B_HasPrefix(word, "b3map") || B_SameTextNoCase(word, "tesssize");
}

// The renderer's own lines.

bool ParseSkyBox(ScriptReader& in, std::array<Image*, kSkyBoxSides>& box, uint32_t flags) {
    const std::string_view stem = in.Argument();
    // A dash means that there is deliberately no box and counts as success, while a missing
    // argument is a failure.
    if (stem.empty() || stem == "-") return !stem.empty();
    for (int side = 0; side < kSkyBoxSides; ++side) {
        char path[kMaxGamePath];
        // A stem of "env/dusk" yields "env/dusk_rt.tga" and so on. A side that cannot be found
        // gets the placeholder image and does not fail the sky.
        B_Format(path, "%s_%s.tga", stem.data(), kSkyBoxSuffixes[side]);
        Image* image = R_FindImageFile(path, flags);
        box[side] = image ? image : builtinImages.missing;
    }
    return true;
}

bool ParseSkyLayers(ScriptReader& in) {
    SkyParams& sky = in.shader.sky;
    // The conditional covers the whole expression: r_neatsky clears all flags, and otherwise
    // mipmaps are on even if the script said nomipmaps.
    const uint32_t flags = r_neatsky->integer ? 0 : in.draft.ImageLoadFlags() | kImageMipmapped;
    // The arguments are read in script order: outer box, cloud height, inner box. Only the outer
    // box is clamped to its edges.
    if (!ParseSkyBox(in, sky.outerBox, flags | kImageClampToEdge) || !in.Numbers({&sky.cloudHeight})) return false;
    if (sky.cloudHeight == 0) sky.cloudHeight = kDefaultCloudHeight;
    R_BuildSkyDomeCoords(sky.cloudHeight);
    return ParseSkyBox(in, sky.innerBox, flags);
}

void ParseSky(ScriptReader& in) {
    if (ParseSkyLayers(in)) {
        // Set only when all three parameters were present, so an incomplete line does not make the
        // shader a sky.
        in.shader.isSky = true;
    } else {
        in.Warn("'skyParms' missing parameter");
    }
    // The sky's own images are loaded by now, so this affects flags that are asked for later, such
    // as those for images in stages further down.
    if (r_neatsky->integer) in.draft.noMipmaps = in.draft.noPicmip = true;
}

void ParseClampTime(ScriptReader& in) {
    if (const std::string_view seconds = in.Argument(); !seconds.empty()) in.shader.clampTime = BG_StrToFloat(seconds);
}

void ParseSurfaceParm(ScriptReader& in) {
    const SurfaceParm* parm = FindSurfaceParm(in.Argument());
    if (!parm) return;
    // Flags accumulate over several surfaceParm lines, and an unknown name is ignored silently.
    in.shader.surfaceFlags |= parm->surfaceFlags;
    in.shader.contentFlags |= parm->contents;
}

void ParseCull(ScriptReader& in) {
    const std::string_view name = in.Argument();
    if (name.empty()) return in.Warn("missing cull parms");
    const CullType* type = R_FindNamed(kCullTypes, name);
    // An unknown name leaves the cull type as it was.
    if (!type) return in.Warn("invalid cull parm '%s'", name.data());
    in.shader.cullType = *type;
}

void ParseSort(ScriptReader& in) {
    const std::string_view name = in.Argument();
    if (name.empty()) return in.Warn("missing sort parameter");
    const float* sort = R_FindNamed(kSortNames, name);
    // Text that is not a known name is read as a number, so a script can choose a sort between the
    // named ones.
    in.shader.sort = sort ? *sort : B_TextToFloat(name);
}

/// None of these can fail the shader.
constexpr Named<KeywordParser> kKeywords[] = {
    {"deformVertexes", R_ParseVertexDeform},
    {"clampTime", ParseClampTime},
    {"surfaceParm", ParseSurfaceParm},
    {"nomipmaps", [](ScriptReader& in) { in.draft.noMipmaps = in.draft.noPicmip = true; }},
    {"nopicmip", [](ScriptReader& in) { in.draft.noPicmip = true; }},
    {"novlcollapse", [](ScriptReader& in) { in.draft.noVertexLightCollapse = true; }},
    {"polygonOffset", [](ScriptReader& in) { in.shader.polygonOffset = true; }},
    {"entityMergable", [](ScriptReader& in) { in.shader.entityMergeable = true; }},
    {"portal", [](ScriptReader& in) { in.shader.sort = kSortPortal; }},
    {"skyparms", ParseSky},
    {"light", [](ScriptReader& in) { in.Argument(); }},
    {"cull", ParseCull},
    {"sort", ParseSort},
};

bool ParseFog(ScriptReader& in) {
    // A bad colour fails the shader, whereas a missing distance only gives a warning.
    if (!R_ParseParenVector(in, in.shader.fog.color)) return false;
    if (!in.Numbers({&in.shader.fog.opaqueDistance})) in.Warn("missing parm for 'fogParms' keyword");
    in.SkipLine();
    return true;
}

bool ParseStage(ScriptReader& in) {
    // Must come before any parsing, because the stage's modifiers go into the draft's row at the
    // current stage count, and a full list has no such row.
    if (in.draft.stages.full()) {
        R_Warn("WARNING: too many stages in shader %s (max is %i)\n", in.shader.name, kMaxShaderStages);
        return false;
    }
    ShaderPass stage;
    if (!R_ParseShaderPass(in, stage)) return false;
    // Has to happen before the stage is added, since AddModifier picks the row by the number of
    // stages already in the list.
    R_AdjustStageForLightmapAtlas(in.draft, stage);
    return in.draft.stages.push_back(stage);
}

// Conditions. A block is one stage or one line, and one that is taken is simply left to be read.

enum class Branch { kIf, kElif, kElse };
// Closed means that no chain is open, pending that no branch has held so far, and taken that one
// has, so the remaining branches are skipped.
enum class ChainState { kClosed, kPending, kTaken };

constexpr Named<Branch> kBranches[] = {{"if", Branch::kIf}, {"elif", Branch::kElif}, {"else", Branch::kElse}};

bool ParseCondition(ScriptReader& in, bool& holds) {
    B_NextOperatorToken(in.cursor, false);
    if (in.cursor.kind != TokenKind::kOpenParenthesis) {
        R_Warn("WARNING: expecting '(' in '%s'\n", in.shader.name);
        return false;
    }
    if (R_EvaluateShaderCondition(in, holds)) return true;
    R_Warn("WARNING: error parsing condition in '%s'\n", in.shader.name);
    return false;
}

void SkipBlock(ScriptReader& in) {
    if (B_SameText(B_NextTokenAnyLine(in.cursor), "{")) {
        // The opening brace has already been read, so skipping starts one level deep.
        B_SkipBraces(in.cursor, 1);
    } else {
        in.SkipLine();
    }
}

bool ParseBranch(ScriptReader& in, Branch branch, ChainState& chain) {
    // An "if" starts a new chain whatever state the last one was in.
    if (branch == Branch::kIf) chain = ChainState::kPending;
    if (chain == ChainState::kClosed) {
        R_Warn("WARNING: unexpected '%s' in '%s'\n", in.cursor.token, in.shader.name);
        return false;
    }
    // Stays true for "else", which is therefore taken exactly when the chain is still pending.
    bool holds = true;
    // The condition of an "elif" is read even after a branch was taken, because its tokens must be
    // consumed before the block can be skipped. A malformed one still fails the shader.
    if (branch != Branch::kElse && !ParseCondition(in, holds)) return false;
    if (holds && chain == ChainState::kPending) {
        chain = ChainState::kTaken;
    } else {
        SkipBlock(in);
    }
    // After "else" a further "elif" or "else" is an error until the next "if".
    if (branch == Branch::kElse) chain = ChainState::kClosed;
    return true;
}

bool ParseKeyword(ScriptReader& in, std::string_view word, ChainState& chain) {
    if (word == "{") return ParseStage(in);
    if (B_SameTextNoCase(word, "fogParms")) return ParseFog(in);
    if (const KeywordParser* parse = R_FindNamed(kKeywords, word)) {
        (*parse)(in);
        return true;
    }
    if (IsToolKeyword(word)) {
        if (const KeywordParser* parse = R_FindNamed(kToolKeywords, word)) (*parse)(in);
        // Skips whatever the tool parser left unread, or all arguments of a word that has no
        // parser.
        in.SkipLine();
        return true;
    }
    // Without the extended syntax these words fall through to the unknown parameter error and fail
    // the shader.
    if (const Branch* branch = R_FindNamed(kBranches, word); branch && in.extended) {
        return ParseBranch(in, *branch, chain);
    }
    R_Warn("WARNING: unknown general shader parameter '%s' in '%s'\n", word.data(), in.shader.name);
    return false;
}

bool ParseBody(ScriptReader& in) {
    if (!B_SameText(B_NextTokenAnyLine(in.cursor), "{")) {
        in.Warn("expecting '{', found '%s' instead", in.cursor.token);
        return false;
    }
    ChainState chain = ChainState::kClosed;
    for (;;) {
        const std::string_view word = B_NextOperatorToken(in.cursor, true);
        if (word == "}") return true;
        // An empty word means that the text ran out before the closing brace.
        if (word.empty()) {
            R_Warn("WARNING: no concluding '}' in shader %s\n", in.shader.name);
            return false;
        }
        if (!ParseKeyword(in, word, chain)) return false;
    }
}

}  // namespace

bool R_ParseShaderDefinition(ScriptReader& in) {
    Shader& shader = in.shader;
    shader.explicitlyDefined =
        ParseBody(in) && (!in.draft.stages.empty() || shader.isSky || (shader.contentFlags & kContentsFog));
    // Any shader may contain a sun line, but the sun is kept only for a sky that was parsed
    // successfully.
    if (!shader.explicitlyDefined || !shader.isSky) shader.sun = {};
    return shader.explicitlyDefined;
}
