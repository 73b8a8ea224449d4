#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/programs/program_text.h"

// A light reaches a fragment with 1 - d² / r² of its colour, shaped toward a smooth curve by dlightFactors.x. The
// specular term is (base * texFactors.z + texFactors.w) * (n.h) ^ texFactors.y, so that a positive z tints the
// highlight with the surface and a w gives it a colour of its own.

namespace {

constexpr const char* kLightVertexTemplate = "!!ARBvp1.0 \n"
                                             "OPTION ARB_position_invariant; \n"
                                             "PARAM posEye = program.local[0]; \n"
                                             "PARAM posLight = program.local[1]; \n"
                                             "OUTPUT lv = result.texcoord[1]; \n"
                                             "OUTPUT ev = result.texcoord[2]; \n"
                                             "OUTPUT n = result.texcoord[3]; \n"
                                             "MOV result.texcoord[0], vertex.texcoord; \n"
                                             "SUB lv, posLight, vertex.position; \n"
                                             "SUB ev, posEye, vertex.position; \n"
                                             "MOV n, vertex.normal; \n";

// The fog image's s grows with the distance and its t with the depth in the fog, where 1/32 is the surface and
// 31/32 the depth beyond which everything is fogged.
constexpr const char* kFogCoordinates = "PARAM fogDistance = program.local[2]; \n"
                                        "PARAM fogDepth = program.local[3]; \n"
                                        "PARAM fogEye = program.local[4]; \n"
                                        "TEMP fogc, fogt; \n"
                                        "DPH fogc.x, vertex.position, fogDistance; \n"
                                        "DPH fogc.y, vertex.position, fogDepth; \n"
                                        "MOV fogc.z, 0.0; \n"
                                        "MOV fogc.w, 1.0; \n";

constexpr const char* kFogEyeInside = "SGE fogt.x, fogc.y, 0.0; \n"
                                      "MAD fogc.y, fogt.x, 0.93750, 0.03125; \n";

/// Beyond the fog's surface the depth is scaled by the part of the line of sight that lies inside.
constexpr const char* kFogEyeOutside = "SUB fogt.x, fogc.y, fogEye.x; \n"
                                       "RCP fogt.x, fogt.x; \n"
                                       "MUL fogt.x, fogc.y, fogt.x; \n"
                                       "MIN fogt.x, fogt.x, 1.0; \n"
                                       "MAX fogt.x, fogt.x, 0.0; \n"
                                       "SGE fogt.y, fogc.y, 1.0; \n"
                                       "MUL fogt.x, fogt.x, fogt.y; \n"
                                       "MAD fogc.y, fogt.x, 0.93750, 0.03125; \n";

constexpr const char* kLightHeader = "!!ARBfp1.0 \n"
                                     "PARAM lightRGB = program.local[0]; \n"
                                     "PARAM texFactors = program.local[5]; \n"
                                     "PARAM dlightFactors = program.local[6]; \n"
                                     "PARAM attenShape = {3.0, -2.0, 0.0, 0.0}; \n"
                                     "TEMP base, dnLV, nn, lv, ev, h, atten, light, spec, diffuse, tmp; \n"
                                     "TEX base, fragment.texcoord[0], texture[0], 2D; \n"
                                     "MUL base.xyz, base, texFactors.x; \n";

/// The nearest point of the segment from the origin, which lightVector.w scales into 0..1.
constexpr const char* kLineLight = "PARAM lightVector = program.local[4]; \n"
                                   "DP3 tmp.x, fragment.texcoord[1], lightVector; \n"
                                   "MUL_SAT tmp.x, -tmp.x, lightVector.w; \n"
                                   "MAD dnLV, lightVector, tmp.x, fragment.texcoord[1]; \n";

constexpr const char* kPointLight = "MOV dnLV, fragment.texcoord[1]; \n";

constexpr const char* kAttenuation = "DP3 tmp.x, fragment.texcoord[3], fragment.texcoord[3]; \n"
                                     "RSQ tmp.x, tmp.x; \n"
                                     "MUL nn.xyz, fragment.texcoord[3], tmp.x; \n"
                                     "DP3 tmp.x, dnLV, dnLV; \n"
                                     "RSQ tmp.y, tmp.x; \n"
                                     "MUL lv.xyz, dnLV, tmp.y; \n"
                                     "MAD atten.x, -tmp.x, lightRGB.w, 1.0; \n"
                                     "KIL atten.x; \n"
                                     "MAD atten.y, atten.x, attenShape.y, attenShape.x; \n"
                                     "MUL atten.y, atten.y, atten.x; \n"
                                     "MUL atten.y, atten.y, atten.x; \n"
                                     "LRP atten.x, dlightFactors.x, atten.y, atten.x; \n"
                                     "MUL light.xyz, lightRGB, atten.x; \n"
                                     "MOV light.w, 1.0; \n";

// The six faces of a light lie in consecutive tiles of the atlas, from the top left, in the order +X -X +Y -Y +Z -Z.
// Each face is picked and read as the view of that face was drawn.
constexpr const char* kCubeShadow =
    "PARAM dlightShadow = program.local[7]; \n"
    "PARAM shadowAtlas = program.local[8]; \n"
    "PARAM shadowDepth = program.local[9]; \n"
    "PARAM shadowFilter = program.local[10]; \n"
    "TEMP D, A, major, pick, neg, sgn, q, fu, fv, uv, edge, tile, corner, sp, bias, ref, k, tc1, tc2, tc3, tc4, "
    "s1, s2, s3, s4, occ; \n"
    "MOV D, -dnLV; \n"
    "ABS A, D; \n"
    "MAX major.x, A.x, A.y; \n"
    "MAX major.x, major.x, A.z; \n"
    "MAX major.x, major.x, 0.0001; \n"
    "RCP major.y, major.x; \n"
    // X wins its ties with Y and Z, and Y its ties with Z.
    "SGE pick.x, A.x, A.y; \n"
    "SGE tmp.x, A.x, A.z; \n"
    "MUL pick.x, pick.x, tmp.x; \n"
    "SGE pick.y, A.y, A.z; \n"
    "SUB tmp.x, 1.0, pick.x; \n"
    "MUL pick.y, pick.y, tmp.x; \n"
    "ADD tmp.x, pick.x, pick.y; \n"
    "SUB pick.z, 1.0, tmp.x; \n"
    "SLT neg, D, 0.0; \n"
    "MAD sgn, neg, -2.0, 1.0; \n"
    "MOV tile.x, neg.x; \n"
    "ADD tile.y, neg.y, 2.0; \n"
    "ADD tile.z, neg.z, 4.0; \n"
    "DP3 tile.w, tile, pick; \n"
    "MUL q, D, major.y; \n"
    "MUL fu.x, sgn.x, -q.y; \n"
    "MUL fu.y, sgn.y, q.x; \n"
    "MOV fu.z, -q.y; \n"
    "MOV fv.x, q.z; \n"
    "MOV fv.y, q.z; \n"
    "MUL fv.z, sgn.z, -q.x; \n"
    "DP3 uv.x, fu, pick; \n"
    "DP3 uv.y, fv, pick; \n"
    "MAD uv.xy, uv, 0.5, 0.5; \n"
    "RCP edge.x, shadowAtlas.x; \n"
    "SUB edge.y, 1.0, edge.x; \n"
    "MAX uv.xy, uv, edge.x; \n"
    "MIN uv.xy, uv, edge.y; \n"
    // The tile's row and column; the half keeps the division clear of the rows' boundaries.
    "ADD tile.x, tile.w, shadowAtlas.y; \n"
    "RCP tmp.x, shadowAtlas.z; \n"
    "ADD tile.y, tile.x, 0.5; \n"
    "MUL tile.y, tile.y, tmp.x; \n"
    "FLR tile.y, tile.y; \n"
    "MAD tile.z, -tile.y, shadowAtlas.z, tile.x; \n"
    "MUL corner.x, tile.z, shadowAtlas.x; \n"
    "ADD tmp.x, tile.y, 1.0; \n"
    "MAD corner.y, -tmp.x, shadowAtlas.x, shadowAtlas.w; \n"
    "MAD sp.xy, uv, shadowAtlas.x, corner; \n"
    "MUL sp.xy, sp, dlightShadow; \n"
    // Surfaces that face the light need less bias than those at a grazing angle.
    "DP3 tmp.x, nn, lv; \n"
    "ABS tmp.x, tmp.x; \n"
    "MAD bias.x, tmp.x, -0.375, 0.5; \n"
    "MUL bias.x, bias.x, dlightShadow.w; \n"
    "MUL tmp.y, major.x, 2.0; \n"
    "MUL tmp.y, tmp.y, edge.x; \n"
    "MAX tmp.y, tmp.y, 0.125; \n"
    "MIN bias.x, bias.x, tmp.y; \n"
    "SUB ref.x, major.x, bias.x; \n"
    "MAX ref.x, ref.x, shadowDepth.z; \n"
    "RCP ref.y, ref.x; \n"
    "MAD ref.x, -shadowDepth.y, ref.y, shadowDepth.x; \n"
    "MUL k, shadowFilter.yxxy, dlightShadow.xyxy; \n"
    "ADD tc1.xy, sp, -k; \n"
    "MAD tc2.xy, k.zwzw, {1.0, -1.0, 0.0, 0.0}, sp; \n"
    "MAD tc3.xy, k.zwzw, {-1.0, 1.0, 0.0, 0.0}, sp; \n"
    "ADD tc4.xy, sp, k; \n"
    "TEX s1, tc1, texture[2], 2D; \n"
    "TEX s2, tc2, texture[2], 2D; \n"
    "TEX s3, tc3, texture[2], 2D; \n"
    "TEX s4, tc4, texture[2], 2D; \n"
    "SLT occ.x, s1.x, ref.x; \n"
    "SLT occ.y, s2.x, ref.x; \n"
    "SLT occ.z, s3.x, ref.x; \n"
    "SLT occ.w, s4.x, ref.x; \n"
    "DP4 occ.x, occ, 0.25; \n"
    "MUL occ.x, occ.x, dlightShadow.z; \n"
    "SUB occ.x, 1.0, occ.x; \n"
    "MUL light.xyz, light, occ.x; \n";

constexpr const char* kHalfVector = "DP3 tmp.x, fragment.texcoord[2], fragment.texcoord[2]; \n"
                                    "RSQ tmp.x, tmp.x; \n"
                                    "MUL ev.xyz, fragment.texcoord[2], tmp.x; \n"
                                    "ADD h.xyz, lv, ev; \n"
                                    "DP3 tmp.x, h, h; \n"
                                    "RSQ tmp.x, tmp.x; \n"
                                    "MUL h.xyz, h, tmp.x; \n";

/// The side that faces the eye is lit, and a light behind it lights nothing.
constexpr const char* kTwoSided = "DP3 spec.x, nn, h; \n"
                                  "ABS spec.x, spec.x; \n"
                                  "DP3 diffuse.x, nn, lv; \n"
                                  "DP3 tmp.x, nn, ev; \n"
                                  "MUL tmp.x, tmp.x, diffuse.x; \n"
                                  "KIL tmp.x; \n"
                                  "ABS diffuse.x, diffuse.x; \n";

constexpr const char* kOneSided = "DP3_SAT spec.x, nn, h; \n"
                                  "DP3_SAT diffuse.x, nn, lv; \n";

constexpr const char* kSpecular = "POW spec.x, spec.x, texFactors.y; \n"
                                  "MAD tmp, base, texFactors.z, texFactors.w; \n"
                                  "MUL tmp, tmp, spec.x; \n"
                                  "MAD base.xyz, base, diffuse.x, tmp; \n";

constexpr const char* kFoggedLight = "TEMP fog; \n"
                                     "TEX fog, fragment.texcoord[4], texture[1], 2D; \n"
                                     "SUB fog.x, 1.0, fog.w; \n"
                                     "MUL base.xyz, base, fog.x; \n";

}  // namespace

void RB_FogVertexText(ProgramText& text, FogEye eye) {
    if (eye == FogEye::kNone) return;
    text << kFogCoordinates << (eye == FogEye::kInside ? kFogEyeInside : kFogEyeOutside)
         << "MOV result.texcoord[4], fogc; \n";
}

void RB_DlightVertexProgramText(ProgramText& text, FogEye eye) {
    text.Clear();
    text << kLightVertexTemplate;
    RB_FogVertexText(text, eye);
    text << "END \n";
}

void RB_DlightProgramText(ProgramText& text, uint32_t bits, bool shadowUnits) {
    text.Clear();
    text << kLightHeader << (bits & kLightProgramLine ? kLineLight : kPointLight) << kAttenuation;
    if ((bits & kLightProgramShadow) && shadowUnits) text << kCubeShadow;
    text << kHalfVector << (bits & kLightProgramTwoSided ? kTwoSided : kOneSided) << kSpecular;
    if (bits & kLightProgramFog) text << kFoggedLight;
    text << "MUL result.color, base, light; \nEND \n";
}
