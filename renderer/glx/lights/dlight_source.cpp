/*
 * Assembles GLSL text for a vertex and a fragment shader that add one dynamic light, plus a sum of
 * projected lights, to a surface. A variant picks a dialect and a set of preprocessor switches,
 * and the fixed source blocks below are joined after them, so one body of shader code serves each
 * combination. Both stages must be built from the same variant, because the fog switch and the
 * dialect decide which interpolants are declared and how. The functions keep no state: they write
 * into the caller's buffer and report whether the text fitted.
 */
#include "renderer/glx/lights/dlight_source.h"

#include <algorithm>

#include "renderer/glx/core/glsl.h"

namespace {

/// What differs between the two dialects.
struct Dialect {
    const char* vertexHead;
    // Besides the version line, maps GLX_TEX2D and GLX_FRAG_COLOR to the dialect's own names, so
    // that the shared fragment blocks never name a texture function or an output directly.
    const char* fragmentHead;
    const char* vertexQualifier;
    const char* fragmentQualifier;
    // A GLSL expression pasted on the right of the gl_Position assignment. It may use pos, which
    // the vertex main has declared by then.
    const char* position;
    // The declaration of the colour output, or empty where GLX_FRAG_COLOR is the built-in
    // gl_FragColor and needs none.
    const char* output;
    // Upper bound of the loop in ProjectedLight. The real count comes from a uniform and ends the
    // loop sooner.
    int loopLimit;
};

constexpr Dialect kLegacyDialect = {
    "#version 120\n",
    "#version 120\n#define GLX_TEX2D texture2D\n#define GLX_FRAG_COLOR gl_FragColor\n",
    "varying",
    "varying",
    "ftransform()",
    "",
    kGLxProjectedUniformLimit,
};
// Reads projected lights from a storage buffer, which is core from GLSL 4.30 on. The compatibility
// profile is needed because the shared vertex code still uses gl_Vertex, gl_Normal and
// gl_MultiTexCoord0.
constexpr Dialect kProjectedDialect = {
    "#version 430 compatibility\n",
    "#version 430 compatibility\n#define GLX_TEX2D texture\n#define GLX_FRAG_COLOR o_FragColor\n",
    "out",
    "in",
    "gl_ModelViewProjectionMatrix * pos",
    "out vec4 o_FragColor;\n",
    kGLxProjectedStreamLimit,
};

const Dialect& DialectOf(const GLxDlightVariant& variant) {
    return variant.projectedDialect ? kProjectedDialect : kLegacyDialect;
}

// Used for both stages with only the qualifier changed, which keeps names and types matched for
// the linker. The format has six %s, one per interpolant, so a new interpolant needs another
// argument too. The text tests GLX_DLIGHT_FOG and so must come after that define.
void AppendInterpolants(GlslText& text, const char* qualifier) {
    text.AppendFormat("%s vec2 v_TexCoord;\n%s vec3 v_LocalPos;\n%s vec3 v_LightVector;\n%s vec3 v_ViewVector;\n"
                      "%s vec3 v_Normal;\n#if GLX_DLIGHT_FOG\n%s vec2 v_FogTexCoord;\n#endif\n",
                      qualifier, qualifier, qualifier, qualifier, qualifier, qualifier);
}

constexpr const char* kVertexUniforms =
    "uniform vec4 u_EyePos;\nuniform vec4 u_LightPos;\nuniform vec4 u_FogDistanceVector;\n"
    "uniform vec4 u_FogDepthVector;\nuniform float u_FogEyeT;\n";

/// The fog texture's t runs from 1/32 to 31/32, as the fixed-function fog pass has it.
constexpr const char* kVertexMainHead = R"(
void main()
{
    vec4 pos = gl_Vertex;
)";
// Light and view vectors are left unnormalized, since the fragment stage needs their true lengths
// for falloff and shadow depth. With the eye outside the fog, t below 1 gives 1/32; for t = 1 and
// u_FogEyeT = -1 the result is 0.03125 + 0.9375 * 1 / 2 = 0.5. Otherwise t only chooses between
// the two ends of the range.
constexpr const char* kVertexMainTail = R"(    v_TexCoord = gl_MultiTexCoord0.st;
    v_LocalPos = pos.xyz;
    v_LightVector = u_LightPos.xyz - pos.xyz;
    v_ViewVector = u_EyePos.xyz - pos.xyz;
    v_Normal = gl_Normal;
#if GLX_DLIGHT_FOG
    float s = dot(pos.xyz, u_FogDistanceVector.xyz) + u_FogDistanceVector.w;
    float t = dot(pos.xyz, u_FogDepthVector.xyz) + u_FogDepthVector.w;
#if GLX_DLIGHT_FOG_OUTSIDE
    t = t < 1.0 ? 0.03125 : 0.03125 + 0.9375 * t / (t - u_FogEyeT);
#else
    t = t < 0.0 ? 0.03125 : 0.96875;
#endif
    v_FogTexCoord = vec2(s, t);
#endif
}
)";

// Two vec4 make a 32-byte record with no padding under std430, and whatever fills the buffer must
// match that. colorFlags.w holds flags as a float, and ProjectedLight tests the bit worth 4: 5
// gives floor(1.251) = 1, which is odd and so set, while 8 gives 2, which is even and so clear.
constexpr const char* kStorageDeclaration = R"(struct GLXProjectedDlightRecord {
    vec4 originRadius;
    vec4 colorFlags;
};
layout(std430, binding = GLX_PROJECTED_DLIGHT_STREAM_BINDING) readonly buffer GLXProjectedDlightStream {
    GLXProjectedDlightRecord u_ProjectedDlightRecords[];
};
)";

// u_ShadowAtlas has two layouts, chosen by u_ShadowFilter.z. For a spot, x and y place the tile
// and z is its size. For a point light, x is the tile size, y the index of its first tile and z
// the tiles per row: first tile 4 and face 3 make index 7, which at 4 per row is row 1, column 3.
// In both, w is the height that rows are measured down from. In u_ProjectedDlightControl, x is the
// count, z scales the sum, and w above 0.5 selects the storage buffer.
constexpr const char* kFragmentUniforms = R"(uniform sampler2D u_Texture0;
uniform sampler2D u_FogTexture;
uniform sampler2D u_ShadowTexture;
uniform vec4 u_LightColor;
uniform vec4 u_LightVector;
uniform vec4 u_TexFactors;
uniform vec4 u_DlightFactors;
uniform vec4 u_DlightShadow;
uniform vec4 u_ShadowAtlas;
uniform vec4 u_ShadowDepth;
uniform vec4 u_ShadowFilter;
uniform vec4 u_ProjectedDlightControl;
uniform vec4 u_ProjectedDlightOriginRadius[GLX_PROJECTED_DLIGHT_UNIFORM_LIMIT];
uniform vec4 u_ProjectedDlightColorFlags[GLX_PROJECTED_DLIGHT_UNIFORM_LIMIT];
)";

/// Shadow atlas lookups: a spot light has one tile, a point light six in a row-major block.
constexpr const char* kShadowFunctions = R"(
#if GLX_DLIGHT_SHADOW
float ShadowTap(vec2 tc, float receiver)
{
    return GLX_TEX2D(u_ShadowTexture, tc).r < receiver ? 1.0 : 0.0;
}

float FilteredShadow(vec2 atlasPixel, float receiver)
{
    vec2 texel = u_DlightShadow.xy;
    vec2 tc = atlasPixel * texel;
    vec2 inner = texel * u_ShadowFilter.x;
    vec2 outer = texel * u_ShadowFilter.y;
    float occluded = ShadowTap(tc + vec2(-outer.x, -inner.y), receiver)
                   + ShadowTap(tc + vec2(inner.x, -outer.y), receiver)
                   + ShadowTap(tc + vec2(-inner.x, outer.y), receiver)
                   + ShadowTap(tc + vec2(outer.x, inner.y), receiver);
    return 1.0 - occluded * 0.25 * u_DlightShadow.z;
}

float ReceiverDepth(float range, float bias, float texelBias)
{
    float receiver = max(range - min(bias, texelBias), u_ShadowDepth.z);
    return u_ShadowDepth.x - u_ShadowDepth.y / receiver;
}

// The side axis that the spot's tile was drawn with: the world axis least aligned with the spot's, made
// perpendicular to it. The tile's columns run against it, and its rows up along the tile's up axis.
vec3 SpotTileLeft(vec3 dir)
{
    vec3 a = abs(dir);
    vec3 left = vec3(1.0, 0.0, 0.0);
    float smallest = min(a.x, 1.0);
    if (a.y < smallest) {
        smallest = a.y;
        left = vec3(0.0, 1.0, 0.0);
    }
    if (a.z < smallest) left = vec3(0.0, 0.0, 1.0);
    return SafeNormalize(left - dir * dot(left, dir));
}

float SpotShadow(vec3 s, float bias)
{
    vec3 dir = SafeNormalize(u_LightVector.xyz);
    float along = dot(s, dir);
    if (along <= u_ShadowDepth.z) return 1.0;
    vec3 left = SpotTileLeft(dir);
    vec3 up = cross(dir, left);
    float tanHalf = max(u_ShadowDepth.w, 0.0001);
    vec2 uv = vec2(-dot(s, left), dot(s, up)) / (along * tanHalf);
    if (dot(uv, uv) > 1.0) return 1.0;
    uv = uv * 0.5 + 0.5;
    if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0)))) return 1.0;
    float tile = u_ShadowAtlas.z;
    uv = clamp(uv, vec2(1.0 / tile), vec2(1.0 - 1.0 / tile));
    float texelBias = max(2.0 * along * tanHalf / tile, 0.125);
    vec2 pixel = vec2(u_ShadowAtlas.x + uv.x * tile, u_ShadowAtlas.w - (u_ShadowAtlas.y + tile) + uv.y * tile);
    return FilteredShadow(pixel, ReceiverDepth(along, bias, texelBias));
}

float PointShadow(vec3 s, float bias)
{
    vec3 a = abs(s);
    float face;
    float major;
    vec2 uv;
    if (a.x >= a.y && a.x >= a.z) {
        major = max(a.x, 0.0001);
        face = s.x >= 0.0 ? 0.0 : 1.0;
        uv = vec2(s.x >= 0.0 ? -s.y : s.y, s.z) / major;
    } else if (a.y >= a.z) {
        major = max(a.y, 0.0001);
        face = s.y >= 0.0 ? 2.0 : 3.0;
        uv = vec2(s.y >= 0.0 ? s.x : -s.x, s.z) / major;
    } else {
        major = max(a.z, 0.0001);
        face = s.z >= 0.0 ? 4.0 : 5.0;
        uv = vec2(-s.y, s.z >= 0.0 ? -s.x : s.x) / major;
    }
    float tile = u_ShadowAtlas.x;
    uv = clamp((uv + 1.0) * 0.5, vec2(1.0 / tile), vec2(1.0 - 1.0 / tile));
    float texelBias = max(2.0 * major / tile, 0.125);
    float index = face + u_ShadowAtlas.y;
    float perRow = max(u_ShadowAtlas.z, 1.0);
    float row = floor(index / perRow);
    float column = index - row * perRow;
    vec2 pixel = vec2(column * tile + uv.x * tile, u_ShadowAtlas.w - (row + 1.0) * tile + uv.y * tile);
    return FilteredShadow(pixel, ReceiverDepth(major, bias, texelBias));
}

float ShadowFactor(vec3 n, vec3 l)
{
    if (u_DlightShadow.z <= 0.0 || u_ShadowAtlas.z <= 0.0) return 1.0;
    bool spot = u_ShadowFilter.z > 0.5;
    if (!spot && u_ShadowAtlas.x <= 0.0) return 1.0;
    float bias = u_DlightShadow.w * (0.125 + 0.375 * (1.0 - abs(dot(n, l))));
    vec3 fromLight = -v_LightVector;
    return spot ? SpotShadow(fromLight, bias) : PointShadow(fromLight, bias);
}
#endif
)";

/// Each projected light lights a box around its origin: a square across x and y, fading along z.
constexpr const char* kProjectedFunction = R"(
vec3 ProjectedLight(vec3 n)
{
    vec3 sum = vec3(0.0);
    float count = u_ProjectedDlightControl.x;
    for (int i = 0; i < GLX_PROJECTED_DLIGHT_LOOP_LIMIT; ++i) {
        if (float(i) >= count) break;
        vec4 originRadius;
        vec4 colorFlags;
#if GLX_PROJECTED_DLIGHT_STREAM
        if (u_ProjectedDlightControl.w > 0.5) {
            originRadius = u_ProjectedDlightRecords[i].originRadius;
            colorFlags = u_ProjectedDlightRecords[i].colorFlags;
        } else
#endif
        {
            if (i >= GLX_PROJECTED_DLIGHT_UNIFORM_LIMIT) break;
            originRadius = u_ProjectedDlightOriginRadius[i];
            colorFlags = u_ProjectedDlightColorFlags[i];
        }
        vec3 delta = originRadius.xyz - v_LocalPos;
        float inverseRadius = 1.0 / max(originRadius.w, 0.0001);
        vec2 st = 0.5 + delta.xy * inverseRadius;
        float inside = all(greaterThanEqual(st, vec2(0.0))) && all(lessThanEqual(st, vec2(1.0))) ? 1.0 : 0.0;
        bool skipsBackFaces = mod(floor(colorFlags.w / 4.0 + 0.001), 2.0) > 0.5;
        float facing = skipsBackFaces && dot(delta, n) < 0.0 ? 0.0 : 1.0;
        float fade = max(1.0 - max(abs(delta.z) - originRadius.w * 0.5, 0.0) * 2.0 * inverseRadius, 0.0);
        sum += colorFlags.rgb * inside * facing * fade;
    }
    return sum;
}
)";

// Intensity falls with squared distance and reaches zero where that equals 1 / u_LightColor.a:
// with a = 0.0001, distance 50 gives 0.75, or 0.84375 when fully smoothed, and distance 100
// discards. A linear light first moves d to the nearest point of its segment, which takes
// u_LightVector.w to be one over the squared length. Absolute lighting lights both faces, but
// discards when light and viewer are on opposite sides. The exponent is held to at least 1 because
// pow(0, 0) is undefined.
constexpr const char* kFragmentMain = R"(
void main()
{
    vec4 base = GLX_TEX2D(u_Texture0, v_TexCoord);
    base.rgb *= u_TexFactors.x;
    vec3 d = v_LightVector;
#if GLX_DLIGHT_LINEAR
    float along = clamp(dot(-d, u_LightVector.xyz) * u_LightVector.w, 0.0, 1.0);
    d = u_LightVector.xyz * along + d;
#endif
    float intensity = 1.0 - dot(d, d) * u_LightColor.a;
    if (intensity <= 0.0) discard;
    float smoothed = (3.0 - 2.0 * intensity) * intensity * intensity;
    intensity = mix(intensity, smoothed, u_DlightFactors.x);
    vec3 n = SafeNormalize(v_Normal);
    vec3 l = SafeNormalize(d);
    vec3 v = SafeNormalize(v_ViewVector);
#if GLX_DLIGHT_SHADOW
    float shadow = ShadowFactor(n, l);
#else
    float shadow = 1.0;
#endif
    vec3 h = SafeNormalize(l + v);
    float nl = dot(n, l);
#if GLX_DLIGHT_ABS_LIGHT
    float specularDot = abs(dot(n, h));
    if (nl * dot(n, v) < 0.0) discard;
    float diffuse = abs(nl);
#else
    float specularDot = max(dot(n, h), 0.0);
    float diffuse = max(nl, 0.0);
#endif
    float term = pow(specularDot, max(u_TexFactors.y, 1.0));
    vec3 spec = (base.rgb * u_TexFactors.z + u_TexFactors.w) * term;
    vec3 lit = base.rgb * diffuse + spec;
#if GLX_DLIGHT_FOG
    lit *= 1.0 - GLX_TEX2D(u_FogTexture, v_FogTexCoord).a;
#endif
    float strength = intensity * shadow;
    GLX_FRAG_COLOR = vec4(lit * u_LightColor.rgb * strength, strength)
                   + vec4(base.rgb * ProjectedLight(n), 0.0) * u_ProjectedDlightControl.z;
}
)";

// The floor under the squared length makes a zero vector come out as zero, where the built-in
// normalize would be undefined. Vectors shorter than 0.0001 come out shorter than unit length:
// 0.00005 becomes 0.5.
constexpr const char* kSafeNormalize =
    "\nvec3 SafeNormalize(vec3 v)\n{\n    return v * inversesqrt(max(dot(v, v), 0.00000001));\n}\n";

// Holds a larger buffer to the fixed source size, so a shader that outgrows its limit fails for
// every caller alike. The minimum also keeps first() within the span, as asking for more than it
// holds is undefined.
std::span<char> Capped(std::span<char> buffer, size_t size) { return buffer.first(std::min(buffer.size(), size)); }

}  // namespace

// Turns loose settings into a variant whose fog value is in range, whatever number the caller
// passes.
GLxDlightVariant GLX_DlightVariantOf(bool linear, int fogMode, bool absoluteLighting, bool shadow,
                                     bool projectedDialect) {
    // Must name the highest fog mode, since larger numbers are clamped down to it.
    constexpr int kLastFog = static_cast<int>(GLxFogMode::kEyeInside);
    // The clamp runs on the signed value before the cast, so -1 becomes 0 instead of wrapping to a
    // huge unsigned number.
    return {.linear = linear,
            .fog = static_cast<uint32_t>(std::clamp(fogMode, 0, kLastFog)),
            .absoluteLighting = absoluteLighting,
            .shadow = shadow,
            .projectedDialect = projectedDialect};
}

// Returns false for an empty buffer or a source that doesn't fit, and the text must not be
// compiled then.
bool GLX_DlightVertexSource(const GLxDlightVariant& variant, std::span<char> buffer) {
    if (buffer.empty()) return false;
    const Dialect& dialect = DialectOf(variant);
    GlslText text(Capped(buffer, kGLxDlightVertexSourceSize));
    // The head goes first because GLSL allows only comments and white space before #version.
    text.Append(dialect.vertexHead);
    text.Define("GLX_DLIGHT_FOG", variant.fog != 0);
    // Tested only inside the fog block, so a fog mode that is neither zero nor kEyeOutside takes
    // the eye-inside formula.
    text.Define("GLX_DLIGHT_FOG_OUTSIDE", variant.fog == static_cast<uint32_t>(GLxFogMode::kEyeOutside));
    text.Append(kVertexUniforms);
    AppendInterpolants(text, dialect.vertexQualifier);
    text.Append(kVertexMainHead);
    // Falls between the two halves of main: after the head declares pos, which the projected
    // dialect's expression reads, and before the tail closes the function.
    text.AppendFormat("    gl_Position = %s;\n", dialect.position);
    text.Append(kVertexMainTail);
    return text.Fits();
}

// Follows the vertex builder's contract with its own size limit. The order of the appends matters,
// since GLSL needs macros, declarations and functions to appear before their use.
bool GLX_DlightFragmentSource(const GLxDlightVariant& variant, std::span<char> buffer) {
    if (buffer.empty()) return false;
    const Dialect& dialect = DialectOf(variant);
    GlslText text(Capped(buffer, kGLxDlightFragmentSourceSize));
    text.Append(dialect.fragmentHead);
    text.Define("GLX_DLIGHT_LINEAR", variant.linear != 0);
    text.Define("GLX_DLIGHT_FOG", variant.fog != 0);
    text.Define("GLX_DLIGHT_ABS_LIGHT", variant.absoluteLighting != 0);
    text.Define("GLX_DLIGHT_SHADOW", variant.shadow != 0);
    // Sizes the two uniform arrays and also stops the loop's uniform path, so an index can't run
    // past them even where the loop limit is larger.
    text.Define("GLX_PROJECTED_DLIGHT_UNIFORM_LIMIT", kGLxProjectedUniformLimit);
    text.Define("GLX_PROJECTED_DLIGHT_LOOP_LIMIT", static_cast<unsigned>(dialect.loopLimit));
    // Must agree with the condition that appends the storage declaration below: ProjectedLight
    // names u_ProjectedDlightRecords only where this is 1, and the legacy dialect has no such
    // block.
    text.Define("GLX_PROJECTED_DLIGHT_STREAM", variant.projectedDialect != 0);
    text.Define("GLX_PROJECTED_DLIGHT_STREAM_BINDING", kGLxProjectedStreamBinding);
    if (variant.projectedDialect) text.Append(kStorageDeclaration);
    // Comes after the defines because its array sizes are macros. The whole set is declared in
    // each variant, and the GLSL compiler may drop those left unused, so a lookup of their
    // location can give -1.
    text.Append(kFragmentUniforms);
    AppendInterpolants(text, dialect.fragmentQualifier);
    text.Append(dialect.output);
    // Precedes the shadow functions and main, which both call it.
    text.Append(kSafeNormalize);
    // Appended for each variant, but its text sits within an #if on GLX_DLIGHT_SHADOW, so it
    // compiles to nothing without shadows. It still counts towards the size limit.
    text.Append(kShadowFunctions);
    text.Append(kProjectedFunction);
    text.Append(kFragmentMain);
    // One check at the end covers all the appends above, so none of them is tested singly.
    return text.Fits();
}
