#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/compiler.h"

// The sources of the assembly programs. Most are fixed; the rest are put together from the settings that they are
// built for, which the callers read from the cvars.

/// The longest text, that of a shadowed light, takes about 6 KB.
constexpr size_t kMaxProgramText = 12288;

/// A program's source as it is put together. Text that does not fit is cut, and the driver then rejects it.
class ProgramText {
public:
    ProgramText& operator<<(std::string_view part);
    void Format(const char* format, ...) ZARN_PRINTF(2, 3);
    void Clear() { length_ = 0, text_[0] = '\0'; }

    const char* c_str() const { return text_.data(); }
    std::string_view View() const { return {text_.data(), length_}; }

private:
    std::array<char, kMaxProgramText> text_{};
    size_t length_ = 0;
};

/// Mesa's state tracker, as it updates the textures of a draw, reads 4 bytes at 288 bytes into the instruction list
/// of the bound fragment program, where a GLSL program would keep its shader data. A shorter list ends before that
/// point, and the draw faults whenever the heap block after the list is not mapped. Eight instructions of 40 bytes
/// reach past it.
constexpr int kLeastFragmentInstructions = 8;

/// The fragment program with idle instructions before its END, enough that even a bare END reaches
/// kLeastFragmentInstructions. The driver's compiler drops them. A text without END is copied as it is.
void RB_LengthenFragmentText(ProgramText& lengthened, std::string_view text);

// Light programs. The vertex programs take the eye in local 0 and the light in local 1. With fog they also take the
// fog's distance and depth vectors in locals 2 and 3, and the eye's depth in the fog in local 4.

enum class FogEye { kNone, kInside, kOutside };

/// Writes the fog coordinates into texture coordinate 4 of a vertex program.
void RB_FogVertexText(ProgramText& text, FogEye eye);
void RB_DlightVertexProgramText(ProgramText& text, FogEye eye);
/// `bits` are LightProgramBits. The shadow is sampled only when `shadowUnits`: the third unit holds the atlas.
void RB_DlightProgramText(ProgramText& text, uint32_t bits, bool shadowUnits);

// Shadows and the treatments of surfaces.

extern const char* const kPassthroughVertexText;
extern const char* const kSunReceiverVertexText;
extern const char* const kSunReceiverFragmentText;
extern const char* const kCasterOffsetVertexText;
extern const char* const kAlphaDepthFragmentText;
extern const char* const kDepthFadeFragmentText;
extern const char* const kLiquidVertexText;
void RB_LiquidRefractionText(ProgramText& text);
void RB_LiquidReflectionText(ProgramText& text);

// Composites over the whole view.

extern const char* const kOutlineFragmentText;
extern const char* const kGlobalFogFragmentText;
extern const char* const kUnderwaterFragmentText;

struct BlurTextOptions {
    bool saturate;
    /// Keeps the taps inside the rectangle of locals `taps` and `taps` + 1.
    bool clamp;
};
/// Sums `taps` samples, whose offsets and weights come from locals 0 to `taps` - 1.
void RB_BlurProgramText(ProgramText& text, int taps, BlurTextOptions options);

/// What the end of a frame does to its colours.
struct OutputTextSettings {
    bool sceneLinear;  ///< The scene is drawn in linear light, which the output turns into the display's.
    bool lutActive;
    int colorGrade;  ///< r_colorGrade
    int toneMap;     ///< r_tonemap
    float greyscale;
};

void RB_ColorGradeText(ProgramText& text, const OutputTextSettings& settings);
void RB_ToneMapText(ProgramText& text, const OutputTextSettings& settings);
void RB_TransferText(ProgramText& text);
void RB_GreyscaleText(ProgramText& text, const OutputTextSettings& settings);
/// Exposure, grading, tone mapping, transfer and greyscale, in that order.
void RB_OutputProgramText(ProgramText& text, const OutputTextSettings& settings);

struct BloomTextSettings {
    int thresholdMode;  ///< r_bloom_threshold_mode
    float softKnee;
    int modulate;
    int passes;     ///< How many levels there are.
    int blendBase;  ///< The first that is summed.
};
void RB_BloomExtractText(ProgramText& text, const BloomTextSettings& settings);
/// Adds `levels` textures, from unit 0 up.
void RB_BloomSumText(ProgramText& text, int levels);
void RB_BloomCombineText(ProgramText& text, const OutputTextSettings* output);
