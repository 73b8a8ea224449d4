#pragma once

#include <cstdint>

// What post-processing hands to the executor, which accepts or refuses it by the tier, and counts it.

enum class GLxPostNodeKind {
    kNone,
    kCopy,
    kBloomPrefinal,
    kBloomFinal,
    kGammaDirect,
    kGammaBlit,
    kResolve,
    kToneMap,
    kColorGrade,
    kExport,
};

/// What the executor needs to know of an output description.
struct GLxOutputRecord {
    bool valid;
    bool displayReferred;
    bool srgbTransfer;  ///< For a standard display or for a screenshot.
    uint32_t hash;
};

struct GLxPostNodeRecord {
    GLxPostNodeKind kind;
    int input;
    GLxOutputRecord output;
    uint32_t hash;  ///< Of the node with its description.
};

bool GLX_IrSubmitPostNode(const GLxPostNodeRecord& node);
bool GLX_IrSubmitOutput(const GLxOutputRecord& output);
