/*
 * Writes the GLSL 1.20 vertex and fragment sources of a material program from its key. Both begin
 * with the version line and the same block of definitions, which is first written to a buffer of
 * its own and then copied in; the functions and main that use them follow. The definitions spell
 * out the whole key, but the branches they select give equal results, so the drawn colour depends
 * on the mode alone. Text goes through GlslText, and a source function returns false when the
 * buffer is empty or the text does not fit, in which case the buffer must not be compiled.
 */
#include "renderer/glx/materials/material_source.h"

#include <algorithm>
#include <array>

#include "base/text/format.h"
#include "renderer/common/shaders/state_bits.h"
#include "renderer/glx/core/glsl.h"

namespace {

// Several guards further down spell this prefix out in their conditions, so a change here has to
// be made there too.
constexpr const char* kPrefix = "GLX_MATERIAL_";
// Bits 0 to 13 of the state word. Others are reported apart: state 0x4001 gives STATE_UNKNOWN_BITS
// 0x4000.
constexpr uint32_t kKnownStateBits = 0x3FFF;

struct NamedValue {
    const char* name;
    uint32_t value;
};

// Values of one field of the state word, not separate flags, so each is compared with the whole
// masked field and at most one of the resulting definitions is 1. The destination blends and alpha
// tests work alike. Each name serves twice, for the definition and for the guard that tests it.
constexpr NamedValue kSourceBlends[] = {
    {"SRCBLEND_ZERO", GLS_SRCBLEND_ZERO},
    {"SRCBLEND_ONE", GLS_SRCBLEND_ONE},
    {"SRCBLEND_DST_COLOR", GLS_SRCBLEND_DST_COLOR},
    {"SRCBLEND_ONE_MINUS_DST_COLOR", GLS_SRCBLEND_ONE_MINUS_DST_COLOR},
    {"SRCBLEND_SRC_ALPHA", GLS_SRCBLEND_SRC_ALPHA},
    {"SRCBLEND_ONE_MINUS_SRC_ALPHA", GLS_SRCBLEND_ONE_MINUS_SRC_ALPHA},
    {"SRCBLEND_DST_ALPHA", GLS_SRCBLEND_DST_ALPHA},
    {"SRCBLEND_ONE_MINUS_DST_ALPHA", GLS_SRCBLEND_ONE_MINUS_DST_ALPHA},
    {"SRCBLEND_ALPHA_SATURATE", GLS_SRCBLEND_ALPHA_SATURATE},
};
constexpr NamedValue kDestinationBlends[] = {
    {"DSTBLEND_ZERO", GLS_DSTBLEND_ZERO},           {"DSTBLEND_ONE", GLS_DSTBLEND_ONE},
    {"DSTBLEND_SRC_COLOR", GLS_DSTBLEND_SRC_COLOR}, {"DSTBLEND_ONE_MINUS_SRC_COLOR", GLS_DSTBLEND_ONE_MINUS_SRC_COLOR},
    {"DSTBLEND_SRC_ALPHA", GLS_DSTBLEND_SRC_ALPHA}, {"DSTBLEND_ONE_MINUS_SRC_ALPHA", GLS_DSTBLEND_ONE_MINUS_SRC_ALPHA},
    {"DSTBLEND_DST_ALPHA", GLS_DSTBLEND_DST_ALPHA}, {"DSTBLEND_ONE_MINUS_DST_ALPHA", GLS_DSTBLEND_ONE_MINUS_DST_ALPHA},
};
constexpr NamedValue kAlphaTests[] = {
    {"ATEST_GT_0", GLS_ATEST_GT_0},
    {"ATEST_LT_80", GLS_ATEST_LT_80},
    {"ATEST_GE_80", GLS_ATEST_GE_80},
};
/// The four single bits of the state word, as 0/1 definitions.
constexpr NamedValue kStateSwitches[] = {
    {"STATE_DEPTHMASK_TRUE", GLS_DEPTHMASK_TRUE},
    {"STATE_POLYMODE_LINE", GLS_POLYMODE_LINE},
    {"STATE_DEPTHTEST_DISABLE", GLS_DEPTHTEST_DISABLE},
    {"STATE_DEPTHFUNC_EQUAL", GLS_DEPTHFUNC_EQUAL},
};

/// GLxStageFlag bits in order: bit n is the n-th name.
constexpr const char* kStageFlagNames[] = {
    "MULTITEXTURE", "DEPTH_FRAGMENT",   "BLEND",     "ALPHA_TEST", "DEPTH_WRITE",
    "LIGHTMAP",     "ANIMATED_IMAGE",   "VIDEO_MAP", "SCREEN_MAP", "DLIGHT_MAP",
    "TEXMOD",       "ENVIRONMENT",      "ST0",       "ST1",        "SHADOW_PASS",
    "BEAM_PASS",    "POSTPROCESS_PASS", "DETAIL",
};
/// CoordModifierKind in order.
constexpr const char* kOpcodeNames[kGLxModifierKinds] = {"NONE",   "TRANSFORM",    "TURBULENT",   "SCROLL",
                                                         "SCALE",  "STRETCH",      "ROTATE",      "ENTITY_TRANSLATE",
                                                         "OFFSET", "SCALE_OFFSET", "OFFSET_SCALE"};
/// WaveFunction in order.
constexpr const char* kWaveNames[] = {"NONE", "SIN", "SQUARE", "TRIANGLE", "SAWTOOTH", "INVERSE_SAWTOOTH", "NOISE"};
/// FogAdjust in order.
constexpr const char* kFogAdjustNames[] = {"NONE", "MODULATE_RGB", "MODULATE_RGBA", "MODULATE_ALPHA"};

/// The stage flags that the fragment source tests, in the order it tests them.
constexpr const char* kFirstTestedFlags[] = {"MULTITEXTURE", "DEPTH_FRAGMENT", "BLEND",     "ALPHA_TEST", "DEPTH_WRITE",
                                             "LIGHTMAP",     "ANIMATED_IMAGE", "VIDEO_MAP", "SCREEN_MAP", "DLIGHT_MAP",
                                             "ENVIRONMENT",  "TEXMOD",         "ST0",       "ST1"};
// Kept apart because the modifier guards stand between the two groups in the shader text. Together
// the lists hold each name of kStageFlagNames once. A name missing there would have no definition,
// and GLSL treats an undefined name in #if as an error, not as 0.
constexpr const char* kLastTestedFlags[] = {"SHADOW_PASS", "BEAM_PASS", "POSTPROCESS_PASS", "DETAIL"};

// Gives 1 when any bit of the mask is set, so the definitions can be used directly as #if
// conditions.
uint32_t Bit(uint32_t word, uint32_t mask) { return (word & mask) ? 1 : 0; }
// A negative value wraps: -1 becomes 0xFFFFFFFF.
uint32_t Word(int32_t value) { return static_cast<uint32_t>(value); }
// Position 0 is the lowest. With four bits to a nibble, position 1 of 0x321 is 2.
uint32_t Nibble(uint32_t word, int position) { return (word >> (position * kGLxModifierNibbleBits)) & 0xF; }

// The state word is written whole, then as masked fields, then as one 0/1 definition for each
// known switch, blend and alpha test, so the shader can test a name without knowing the bit
// layout.
void DefineState(GlslText& text, const GLxMaterialKey& key) {
    text.Define(kPrefix, "MODE", key.mode);
    text.Define(kPrefix, "FEATURE_TEXMOD", Bit(key.features, kGLxFeatureTexmod));
    text.Define(kPrefix, "FEATURE_ENVIRONMENT", Bit(key.features, kGLxFeatureEnvironment));
    text.Define(kPrefix, "FEATURE_DEPTH_FRAGMENT", Bit(key.features, kGLxFeatureDepthFragment));
    text.Define(kPrefix, "STAGE_FLAGS", key.stageFlags);
    text.Define(kPrefix, "STATE_BITS", key.state);
    text.Define(kPrefix, "STATE_UNKNOWN_BITS", key.state & ~kKnownStateBits);
    text.Define(kPrefix, "STATE_SRCBLEND_BITS", key.state & GLS_SRCBLEND_BITS);
    text.Define(kPrefix, "STATE_DSTBLEND_BITS", key.state & GLS_DSTBLEND_BITS);
    text.Define(kPrefix, "STATE_ATEST_BITS", key.state & GLS_ATEST_BITS);
    for (const auto& [name, bit] : kStateSwitches) text.Define(kPrefix, name, Bit(key.state, bit));
    for (const auto& [name, value] : kSourceBlends) {
        // The comparison itself is the value written: 1 for the factor in use and 0 for the
        // others.
        text.Define(kPrefix, name, (key.state & GLS_SRCBLEND_BITS) == value);
    }
    for (const auto& [name, value] : kDestinationBlends) {
        text.Define(kPrefix, name, (key.state & GLS_DSTBLEND_BITS) == value);
    }
    for (const auto& [name, value] : kAlphaTests) text.Define(kPrefix, name, (key.state & GLS_ATEST_BITS) == value);
    text.Define(kPrefix, "RGBGEN", Word(key.rgbGen));
    text.Define(kPrefix, "ALPHAGEN", Word(key.alphaGen));
    text.Define(kPrefix, "RGB_WAVEFUNC", Word(key.rgbWave));
    text.Define(kPrefix, "ALPHA_WAVEFUNC", Word(key.alphaWave));
    text.Define(kPrefix, "TCGEN0", Word(key.tcGen[0]));
    text.Define(kPrefix, "TCGEN1", Word(key.tcGen[1]));
    text.Define(kPrefix, "TEXMODS0", Word(key.texmods[0]));
    text.Define(kPrefix, "TEXMODS1", Word(key.texmods[1]));
    text.Define(kPrefix, "TEXMOD_TYPES0", key.types[0]);
    text.Define(kPrefix, "TEXMOD_TYPES1", key.types[1]);
}

// The position is joined to the slot name, as in TMOD0_SLOT0. All positions are written, used or
// not; a nibble of 0 reads as NONE for opcodes and waves alike.
void DefineNibbles(GlslText& text, const char* slotName, uint32_t word) {
    for (int position = 0; position < kGLxMaxBundleModifiers; ++position) {
        text.AppendFormat("#define %s%s%i %u\n", kPrefix, slotName, position, Nibble(word, position));
    }
}

void DefineModifiers(GlslText& text, const GLxMaterialKey& key) {
    // An opcode's number is its index in the table, so reordering the names would change what the
    // packed sequence nibbles mean in the shader.
    for (uint32_t opcode = 0; opcode < kGLxModifierKinds; ++opcode) {
        text.AppendFormat("#define %sTMOD_OPCODE_%s %u\n", kPrefix, kOpcodeNames[opcode], opcode);
    }
    for (uint32_t wave = 0; wave < std::size(kWaveNames); ++wave) {
        text.AppendFormat("#define %sWAVEFUNC_%s %u\n", kPrefix, kWaveNames[wave], wave);
    }
    // The packed words go in whole as well as split, because the fragment guards test a bundle's
    // wave word against 0 in one step.
    text.Define(kPrefix, "TEXMOD_SEQUENCE0", key.sequence[0]);
    text.Define(kPrefix, "TEXMOD_SEQUENCE1", key.sequence[1]);
    text.Define(kPrefix, "TEXMOD_WAVEFUNCS0", key.wavefuncs[0]);
    text.Define(kPrefix, "TEXMOD_WAVEFUNCS1", key.wavefuncs[1]);
    DefineNibbles(text, "TMOD0_SLOT", key.sequence[0]);
    DefineNibbles(text, "TMOD0_WAVEFUNC_SLOT", key.wavefuncs[0]);
    DefineNibbles(text, "TMOD1_SLOT", key.sequence[1]);
    DefineNibbles(text, "TMOD1_WAVEFUNC_SLOT", key.wavefuncs[1]);
}

void DefineStageFlags(GlslText& text, const GLxMaterialKey& key) {
    // Stage flags 0x5, for example, give MULTITEXTURE 1, DEPTH_FRAGMENT 0, BLEND 1 and 0 for the
    // rest.
    for (uint32_t bit = 0; bit < std::size(kStageFlagNames); ++bit) {
        text.AppendFormat("#define %sSTAGE_%s %u\n", kPrefix, kStageFlagNames[bit], Bit(key.stageFlags, 1u << bit));
    }
}

// A bundle's `types` word is a set with one bit per opcode, without order or repeats, unlike the
// sequence nibbles. The value 0xA sets bits 1 and 3, so TRANSFORM and SCROLL are defined as 1 for
// that bundle.
void DefineKindsAndFog(GlslText& text, const GLxMaterialKey& key) {
    for (int bundle = 0; bundle < 2; ++bundle) {
        for (uint32_t opcode = 0; opcode < kGLxModifierKinds; ++opcode) {
            text.AppendFormat("#define %sTMOD%i_%s %u\n", kPrefix, bundle, kOpcodeNames[opcode],
                              Bit(key.types[static_cast<size_t>(bundle)], 1u << opcode));
        }
    }
    // These are numbers to compare FOG_ADJUST with, not switches like the modifier definitions
    // above.
    for (uint32_t adjust = 0; adjust < std::size(kFogAdjustNames); ++adjust) {
        text.AppendFormat("#define %sFOG_ADJUST_%s %u\n", kPrefix, kFogAdjustNames[adjust], adjust);
    }
    text.Define(kPrefix, "FOG_ADJUST", Word(key.fogAdjust));
    text.Define(kPrefix, "FOG_PASS", key.fogPass ? 1 : 0);
}

/// The four sections, each of which must fit whole.
bool AppendDefines(GlslText& text, const GLxMaterialKey& key) {
    using Section = void (*)(GlslText&, const GLxMaterialKey&);
    // The captureless functions share one signature, so a new section needs just an entry here.
    // All four must be written before any shader function, whose #if lines rely on their names.
    for (const Section section : {DefineState, DefineModifiers, DefineStageFlags, DefineKindsAndFog}) {
        section(text, key);
        // Tested after each section, so an overrun stops the work at once and a cut-off definition
        // is never reported as success.
        if (!text.Fits()) return false;
    }
    return true;
}

/// A function whose body is chosen by a definition, with a branch for each of its values; all branches agree.
void AppendChain(GlslText& text, const char* signature, const char* define, int last, const char* statement) {
    // Opens the function but does not close it: the caller appends the closing brace.
    text.AppendFormat("%s\n{\n", signature);
    // `last` is included. With last 2 the text tests 0, 1 and 2 and then has an #else.
    for (int value = 0; value <= last; ++value) {
        text.AppendFormat("#%s %s%s == %i\n    %s\n", value == 0 ? "if" : "elif", kPrefix, define, value, statement);
    }
    // Takes values outside the tested range, so the function returns something whatever the key
    // holds.
    text.AppendFormat("#else\n    %s\n#endif\n", statement);
}

// Used by both shaders, because varyings must agree in name and type for the program to link.
void AppendVaryings(GlslText& text) {
    text.Append("varying vec4 v_Color;\nvarying vec2 v_TexCoord0;\nvarying vec2 v_TexCoord1;\n\n");
}

// Adding zero leaves the colour alone while the condition still appears in the text. The condition
// is pasted in as it stands, so it must be a valid preprocessor expression made of names already
// defined.
void AppendGuard(GlslText& text, const char* condition) {
    text.AppendFormat("#if %s\n    prepared += vec4(0.0);\n#endif\n", condition);
}

void AppendNamedGuards(GlslText& text, std::span<const char* const> names, const char* group) {
    // The group goes between prefix and name, as in GLX_MATERIAL_TMOD0_SCROLL, and must match the
    // spelling used by the definitions. Each formatted name is used up before the next is made.
    for (const char* name : names) AppendGuard(text, B_FormatTemp("%s%s%s", kPrefix, group, name));
}

// Just the names are read here; the values were already compared when the definitions were
// written.
void AppendNamedGuards(GlslText& text, std::span<const NamedValue> values) {
    for (const NamedValue& value : values) AppendGuard(text, B_FormatTemp("%s%s", kPrefix, value.name));
}

/// Every word of the language shows in the program, though none changes the colour.
void AppendApplyFunction(GlslText& text) {
    // The alpha chain is written out here, not with AppendChain, because it sits inside a larger
    // function and assigns where that one returns. The guards after it add to `prepared`, which
    // therefore has to be declared first.
    text.Append("vec4 GLX_ApplyPreparedStageLanguage(vec4 color)\n{\n    vec4 prepared = color;\n");
    for (int value = 0; value <= kGLxLastAlphaSource; ++value) {
        text.AppendFormat("#%s %sALPHAGEN == %i\n    prepared.a = color.a;\n", value == 0 ? "if" : "elif", kPrefix,
                          value);
    }
    text.Append("#else\n    prepared.a = color.a;\n#endif\n");
    // Compared with the named number, since WAVEFUNC_NONE stands for a value and is no switch.
    AppendGuard(text, "GLX_MATERIAL_RGB_WAVEFUNC != GLX_MATERIAL_WAVEFUNC_NONE");
    AppendGuard(text, "GLX_MATERIAL_ALPHA_WAVEFUNC != GLX_MATERIAL_WAVEFUNC_NONE");
    AppendNamedGuards(text, kSourceBlends);
    AppendNamedGuards(text, kDestinationBlends);
    AppendNamedGuards(text, kAlphaTests);
    AppendNamedGuards(text, kStateSwitches);
    AppendGuard(text, "GLX_MATERIAL_STATE_UNKNOWN_BITS != 0");
    AppendNamedGuards(text, kFirstTestedFlags, "STAGE_");
    // Relies on the 0/1 definitions made for each bundle and opcode; the TMOD_OPCODE_ names hold
    // numbers and would not serve as conditions.
    AppendNamedGuards(text, kOpcodeNames, "TMOD0_");
    AppendNamedGuards(text, kOpcodeNames, "TMOD1_");
    AppendGuard(text, "GLX_MATERIAL_TEXMOD_WAVEFUNCS0 != 0");
    AppendGuard(text, "GLX_MATERIAL_TEXMOD_WAVEFUNCS1 != 0");
    AppendNamedGuards(text, kLastTestedFlags, "STAGE_");
    AppendGuard(text, "GLX_MATERIAL_FOG_ADJUST != GLX_MATERIAL_FOG_ADJUST_NONE");
    AppendGuard(text, "GLX_MATERIAL_FOG_PASS");
    text.Append("    return prepared;\n}\n\n");
}

// Declares `base`, which most of the mode bodies read, so it has to be written ahead of them. The
// same holds for `layer` in the modes with two textures.
constexpr const char* kBaseSample = "    vec4 base = texture2D(u_Texture0, v_TexCoord0);\n";
constexpr const char* kLayerSample = "    vec4 layer = texture2D(u_Texture1, v_TexCoord1);\n";

/// The body of main for each mode; the fog pass draws as a single texture.
constexpr const char* kMainBodies[kGLxMaterialModes] = {
    "    gl_FragColor = GLX_ApplyPreparedStageLanguage(base * v_Color);\n",
    "    gl_FragColor = GLX_ApplyPreparedStageLanguage(base * layer);\n",
    "    gl_FragColor = GLX_ApplyPreparedStageLanguage(min(base + layer, vec4(1.0)));\n",
    "    gl_FragColor = GLX_ApplyPreparedStageLanguage(texture2D(u_Texture1, v_TexCoord1));\n",
    "    gl_FragColor = GLX_ApplyPreparedStageLanguage(vec4(mix(base.rgb, layer.rgb, layer.a), base.a));\n",
    "    gl_FragColor = GLX_ApplyPreparedStageLanguage(base * v_Color);\n",
};

// The vertex colour enters at different places: with two textures it scales the base before they
// are combined, while the single and fog bodies multiply by it themselves. In the additive mode a
// tinted base of 0.7 and a layer of 0.5 make 1.2, which min brings down to 1.0.
void AppendMain(GlslText& text, uint32_t mode) {
    const auto single = static_cast<uint32_t>(GLxMaterialMode::kSingle);
    const bool layered = mode != single && mode != static_cast<uint32_t>(GLxMaterialMode::kFog);
    text.Append("void main()\n{\n");
    text.Append(kBaseSample);
    if (layered) {
        text.Append("    base *= v_Color;\n");
        text.Append(kLayerSample);
    }
    // The mode's number is the index, so the order of the bodies must follow that of
    // GLxMaterialMode.
    text.Append(kMainBodies[mode < kGLxMaterialModes ? mode : single]);
    text.Append("}\n");
}

/// The text needs a buffer that holds at least its terminator.
bool Usable(std::span<char> buffer) { return !buffer.empty(); }

}  // namespace

bool GLX_MaterialDefines(const GLxMaterialKey& key, std::span<char> buffer) {
    if (!Usable(buffer)) return false;
    // A larger buffer gains nothing: the text is held to the fixed size, so definitions that
    // succeed here also fit the block that the source functions use.
    GlslText text(buffer.first(std::min(buffer.size(), kGLxMaterialDefinesSize)));
    return AppendDefines(text, key);
}

namespace {

/// The definitions into a buffer of their own size, then into the source.
bool AppendDefineBlock(GlslText& source, const GLxMaterialKey& key) {
    // Left uninitialised, as it is read only after the definitions were written in full. The block
    // is thus held to its own limit as well as to that of the source.
    std::array<char, kGLxMaterialDefinesSize> block;
    if (!GLX_MaterialDefines(key, block)) return false;
    source.Append(block.data());
    return source.Fits();
}

}  // namespace

bool GLX_MaterialVertexSource(const GLxMaterialKey& key, std::span<char> buffer) {
    if (!Usable(buffer)) return false;
    GlslText text(buffer.first(std::min(buffer.size(), kGLxMaterialSourceSize)));
    // GLSL allows nothing but comments and white space before #version, so the definitions must
    // come after it.
    text.Append("#version 120\n");
    if (!AppendDefineBlock(text, key)) return false;
    AppendVaryings(text);
    AppendChain(text, "vec4 GLX_PreparedColor()", "RGBGEN", kGLxLastColourSource, "return gl_Color;");
    // Closes the function that AppendChain left open; the same is done after both coordinate
    // functions.
    text.Append("}\n\n");
    AppendChain(text, "vec2 GLX_PreparedTexCoord0()", "TCGEN0", kGLxLastCoordSource, "return gl_MultiTexCoord0.st;");
    text.Append("}\n\n");
    AppendChain(text, "vec2 GLX_PreparedTexCoord1()", "TCGEN1", kGLxLastCoordSource, "return gl_MultiTexCoord1.st;");
    text.Append("}\n\n");
    // ftransform keeps positions equal to those of fixed-function passes over the same vertices,
    // which depth tests for equality depend on. Both coordinates are written in each mode, whether
    // or not the fragment shader samples the second texture.
    text.Append("void main()\n{\n    gl_Position = ftransform();\n    v_Color = GLX_PreparedColor();\n"
                "    v_TexCoord0 = GLX_PreparedTexCoord0();\n    v_TexCoord1 = GLX_PreparedTexCoord1();\n}\n");
    // The appends since the definitions are not tested one by one; this last test answers for them
    // all.
    return text.Fits();
}

// The order of the parts matters, as GLSL needs a declaration before its use: samplers and
// varyings, then the function that main calls, then main.
bool GLX_MaterialFragmentSource(const GLxMaterialKey& key, std::span<char> buffer) {
    if (!Usable(buffer)) return false;
    GlslText text(buffer.first(std::min(buffer.size(), kGLxMaterialSourceSize)));
    text.Append("#version 120\n");
    if (!AppendDefineBlock(text, key)) return false;
    // Both samplers are declared in each mode. In a mode that does not sample the second, the
    // linker may drop it, and its location is then -1.
    text.Append("uniform sampler2D u_Texture0;\nuniform sampler2D u_Texture1;\n");
    AppendVaryings(text);
    AppendApplyFunction(text);
    AppendMain(text, key.mode);
    return text.Fits();
}
