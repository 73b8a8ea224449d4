/*
 * Parses a deformVertexes line into a new entry of the draft's deform list. The entry is claimed
 * before its values are read, and its kind is written last. A line that fails therefore leaves an
 * entry that still has its default kind and takes up one of the limited places.
 */
#include "abi/renderer/scene.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/shaders/script_reader.h"

namespace {

constexpr std::string_view kTextPrefix = "text";
// Stands in for the reciprocal when a script gives a wave divisor of 0.
constexpr float kSpreadForZeroDivisor = 100;

constexpr Named<DeformKind> kDeformKinds[] = {
    {"projectionShadow", DeformKind::kProjectionShadow},
    {"autosprite", DeformKind::kAutosprite},
    {"autosprite2", DeformKind::kAutosprite2},
    {"bulge", DeformKind::kBulge},
    {"wave", DeformKind::kWave},
    {"normal", DeformKind::kNormal},
    {"move", DeformKind::kMove},
};

bool ParseWave(ScriptReader& in, VertexDeform& deform) {
    float divisor = 0;
    if (!in.Numbers({&divisor})) return false;
    if (divisor == 0) {
        R_Warn("WARNING: illegal div value of 0 in deformVertexes command for shader '%s'\n", in.shader.name);
    }
    // The spread is the reciprocal of the script's number, so 50 becomes 0.02. A zero is reported,
    // but the deform stays usable.
    deform.spread = divisor != 0 ? 1 / divisor : kSpreadForZeroDivisor;
    R_ParseWaveParams(in, deform.wave);
    return true;
}

bool ParseMove(ScriptReader& in, VertexDeform& deform) {
    if (!in.Numbers({&deform.moveVector.x, &deform.moveVector.y, &deform.moveVector.z})) return false;
    R_ParseWaveParams(in, deform.wave);
    return true;
}

bool ParseValues(ScriptReader& in, DeformKind kind, VertexDeform& deform) {
    switch (kind) {
        case DeformKind::kBulge: return in.Numbers({&deform.bulgeWidth, &deform.bulgeHeight, &deform.bulgeSpeed});
        case DeformKind::kNormal: return in.Numbers({&deform.wave.amplitude, &deform.wave.frequency});
        case DeformKind::kWave: return ParseWave(in, deform);
        case DeformKind::kMove: return ParseMove(in, deform);
        // The remaining kinds, such as the autosprites, take no values and so cannot fail.
        default: return true;
    }
}

int TextIndex(std::string_view suffix) {
    // Looks at the first character alone: "text3" gives 3 if there are that many texts, and a
    // missing, non-digit or too large suffix gives 0.
    return !suffix.empty() && B_InRange(suffix[0] - '0', kSceneTextCount) ? suffix[0] - '0' : 0;
}

}  // namespace

void R_ParseVertexDeform(ScriptReader& in) {
    const std::string_view word = in.Argument();
    if (word.empty()) return in.Warn("missing deform parm");
    if (!in.draft.deforms.push_back({})) return R_Warn("WARNING: MAX_SHADER_DEFORMS in '%s'\n", in.shader.name);
    VertexDeform& deform = in.draft.deforms.back();

    // Tested apart from the table because the index is part of the word. The whole entry is
    // assigned at once, and no values follow.
    if (B_HasPrefix(word, kTextPrefix)) {
        deform = {.kind = DeformKind::kText, .textIndex = TextIndex(word.substr(kTextPrefix.size()))};
        return;
    }
    const DeformKind* kind = R_FindNamed(kDeformKinds, word);
    if (!kind) return in.Warn("unknown deformVertexes subtype '%s' found", word.data());
    if (!ParseValues(in, *kind, deform)) {
        return in.Warn(*kind == DeformKind::kBulge ? "missing deformVertexes bulge parm"
                                                   : "missing deformVertexes parm");
    }
    deform.kind = *kind;
}
