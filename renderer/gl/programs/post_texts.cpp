/*
 * Builds the sources of the blur, bloom and final output fragment programs by joining fixed pieces
 * of ARB assembly picked from the settings. The colour pieces share one convention: the colour
 * being worked on is in the temporary base, which each piece reads and overwrites, so a piece can
 * be left out without changing its neighbours. OutputParts gathers the grade, tone map, transfer
 * and greyscale pieces for both the output program and a bloom combine that also finishes the
 * frame. The RB_ functions clear their text before writing, while IntensityText appends to what is
 * there. Register and texture unit numbers are written into the text, so the code that loads them
 * must use the same ones.
 */
#include "renderer/gl/programs/program_text.h"

namespace {

constexpr int kFullGrade = 1;
constexpr int kGradeWithLut = 3;
constexpr int kToneMapReinhard = 1;
constexpr int kThresholdByLargest = 0;
constexpr int kThresholdByAverage = 1;
constexpr int kModulateBySelf = 1;

constexpr const char* kFragmentHeader = "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \n";

// Lift is added, then each channel is raised to its gamma and multiplied by its gain, and the
// three white rows act as a 3x3 matrix on the result. The first MAX has to come before the POWs,
// because a power of a negative base is undefined. The matrix goes through graded since each row
// needs all three old channels; writing base.x straight away would spoil the next two rows. The
// last MAX removes negatives that the matrix can bring in.
constexpr const char* kLiftGammaGain = "PARAM gradeLift = program.local[4]; \n"
                                       "PARAM gradeGamma = program.local[5]; \n"
                                       "PARAM gradeGain = program.local[6]; \n"
                                       "PARAM whiteRed = program.local[7]; \n"
                                       "PARAM whiteGreen = program.local[8]; \n"
                                       "PARAM whiteBlue = program.local[9]; \n"
                                       "TEMP graded; \n"
                                       "ADD base.xyz, base, gradeLift; \n"
                                       "MAX base.xyz, base, 0.0; \n"
                                       "POW base.x, base.x, gradeGamma.x; \n"
                                       "POW base.y, base.y, gradeGamma.y; \n"
                                       "POW base.z, base.z, gradeGamma.z; \n"
                                       "MUL base.xyz, base, gradeGain; \n"
                                       "DP3 graded.x, whiteRed, base; \n"
                                       "DP3 graded.y, whiteGreen, base; \n"
                                       "DP3 graded.z, whiteBlue, base; \n"
                                       "MAX base.xyz, graded, 0.0; \n";

// The look-up image is a row of square slices, one for each step of blue; red runs across a slice and green down it.
constexpr const char* kLookUpGrade = "PARAM lutShape = program.local[10]; \n"
                                     "PARAM lutScale = program.local[11]; \n"
                                     "TEMP lutIn, slice, lutAt, lutA, lutB; \n"
                                     "MUL_SAT lutIn.xyz, base, lutScale.z; \n"
                                     "MUL slice.x, lutIn.z, lutShape.y; \n"
                                     "FLR slice.y, slice.x; \n"
                                     "FRC slice.z, slice.x; \n"
                                     "ADD slice.w, slice.y, 1.0; \n"
                                     "MIN slice.w, slice.w, lutShape.y; \n"
                                     "MAD lutAt.x, lutIn.x, lutShape.y, lutScale.x; \n"
                                     "MAD lutAt.y, lutIn.y, lutShape.y, lutScale.x; \n"
                                     "MUL lutAt.y, lutAt.y, lutShape.z; \n"
                                     "MAD lutAt.z, slice.y, lutScale.y, lutAt.x; \n"
                                     "MAD lutAt.w, slice.w, lutScale.y, lutAt.x; \n"
                                     "MUL lutAt.zw, lutAt, lutShape.w; \n"
                                     "MOV lutAt.x, lutAt.z; \n"
                                     "TEX lutA, lutAt, texture[2], 2D; \n"
                                     "MOV lutAt.x, lutAt.w; \n"
                                     "TEX lutB, lutAt, texture[2], 2D; \n"
                                     "LRP lutA.xyz, slice.z, lutB, lutA; \n"
                                     "LRP base.xyz, lutShape.x, lutA, base; \n";

// Each channel x becomes x / (x + 1): 1.0 gives 0.5 and 3.0 gives 0.75, so no input of zero or
// more reaches past 1. RCP works on one scalar, hence a line for each channel.
constexpr const char* kReinhard = "TEMP mapped; \n"
                                  "ADD mapped.xyz, base, 1.0; \n"
                                  "RCP mapped.x, mapped.x; \n"
                                  "RCP mapped.y, mapped.y; \n"
                                  "RCP mapped.z, mapped.z; \n"
                                  "MUL base.xyz, base, mapped; \n";

// Per channel this is x(2.51x + 0.03) / (x(2.43x + 0.59) + 0.14). An input of 1.0 gives 2.54 /
// 3.16, about 0.80. For inputs of zero or more the divisor is at least 0.14, so RCP never meets
// zero. Very large inputs tend to about 1.03, and the MOV_SAT at the program's end cuts what is
// still above 1.
constexpr const char* kFilmicCurve = "PARAM acesA = {2.51, 2.51, 2.51, 2.51}; \n"
                                     "PARAM acesB = {0.03, 0.03, 0.03, 0.03}; \n"
                                     "PARAM acesC = {2.43, 2.43, 2.43, 2.43}; \n"
                                     "PARAM acesD = {0.59, 0.59, 0.59, 0.59}; \n"
                                     "PARAM acesE = {0.14, 0.14, 0.14, 0.14}; \n"
                                     "TEMP mappedTop, mappedBottom; \n"
                                     "MAD mappedTop.xyz, base, acesA, acesB; \n"
                                     "MUL mappedTop.xyz, mappedTop, base; \n"
                                     "MAD mappedBottom.xyz, base, acesC, acesD; \n"
                                     "MAD mappedBottom.xyz, mappedBottom, base, acesE; \n"
                                     "RCP mappedBottom.x, mappedBottom.x; \n"
                                     "RCP mappedBottom.y, mappedBottom.y; \n"
                                     "RCP mappedBottom.z, mappedBottom.z; \n"
                                     "MUL base.xyz, mappedTop, mappedBottom; \n";

/// outputTransfer.x goes from the old power curve with gamma.w's overbright to the sRGB curve.
constexpr const char* kTransfer = "PARAM outputTransfer = program.local[3]; \n"
                                  "PARAM srgbPower = {0.4166667}; \n"
                                  "TEMP legacy, linearPart, curvedPart, dark; \n"
                                  "MAX base.xyz, base, 0.0; \n"
                                  "POW legacy.x, base.x, gamma.x; \n"
                                  "POW legacy.y, base.y, gamma.y; \n"
                                  "POW legacy.z, base.z, gamma.z; \n"
                                  "MUL legacy.xyz, legacy, gamma.w; \n"
                                  "MUL linearPart.xyz, base, 12.92; \n"
                                  "POW curvedPart.x, base.x, srgbPower.x; \n"
                                  "POW curvedPart.y, base.y, srgbPower.x; \n"
                                  "POW curvedPart.z, base.z, srgbPower.x; \n"
                                  "MAD curvedPart.xyz, curvedPart, 1.055, -0.055; \n"
                                  "SLT dark.xyz, base, 0.0031308; \n"
                                  "LRP curvedPart.xyz, dark, linearPart, curvedPart; \n"
                                  "LRP base.xyz, outputTransfer.x, curvedPart, legacy; \n";

// The four %s take the grade, tone map, transfer and greyscale pieces, in that order. gamma is
// declared here because the transfer piece uses it without declaring it, whereas outputTransfer is
// declared by that piece itself. The pieces end up in one program, so the names they declare must
// differ from each other and from those here.
constexpr const char* kOutputTemplate = "!!ARBfp1.0 \n"
                                        "OPTION ARB_precision_hint_fastest; \n"
                                        "PARAM gamma = program.local[0]; \n"
                                        "PARAM exposure = program.local[2]; \n"
                                        "TEMP base; \n"
                                        "TEX base, fragment.texcoord[0], texture[0], 2D; \n"
                                        "MUL base.xyz, base, exposure.x; \n"
                                        "%s%s%s%s"
                                        "MOV base.w, 1.0; \n"
                                        "MOV_SAT result.color, base; \n"
                                        "END \n";

// Appends the instructions that leave the brightness of base in intensity.x; the program must
// already have declared both. Pure red (1, 0, 0) measures 1.0 by the largest channel, 0.3333 by
// the average and 0.2126 by luma, so the same threshold lets different colours through in each
// mode. Any mode other than the first two means luma.
void IntensityText(ProgramText& text, int mode) {
    if (mode == kThresholdByLargest) {
        text << "MAX intensity.x, base.x, base.y; \nMAX intensity.x, intensity.x, base.z; \n";
    } else if (mode == kThresholdByAverage) {
        // The middle weight is 0.3334 so that the three add up to exactly 1 and white keeps a
        // brightness of 1.
        text << "DP3 intensity.x, base, {0.3333, 0.3334, 0.3333, 0.0}; \n";
    } else {
        text << "DP3 intensity.x, base, {0.2126, 0.7152, 0.0722, 0.0}; \n";
    }
}

/// The four parts that follow the exposure, each of which may be empty.
struct OutputParts {
    // Each of these holds its whole buffer of kMaxProgramText bytes, so one OutputParts takes
    // about 48 KB of stack.
    ProgramText grade, toneMap, transfer, greyscale;

    explicit OutputParts(const OutputTextSettings& settings) {
        RB_ColorGradeText(grade, settings);
        RB_ToneMapText(toneMap, settings);
        // This part takes no settings and is never empty: outputTransfer.x picks the curve while
        // the program runs, so changing it needs no new text.
        RB_TransferText(transfer);
        RB_GreyscaleText(greyscale, settings);
    }
};

}  // namespace

// Locals 0 to taps - 1 each carry an offset in xy and a weight in w. With 3 taps and clamping, p0
// to p2 are locals 0 to 2, sampleMin is local 3 and sampleMax is local 4.
void RB_BlurProgramText(ProgramText& text, int taps, BlurTextOptions options) {
    text.Clear();
    text << "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \nATTRIB tc = fragment.texcoord[0]; \n";
    for (int i = 0; i < taps; ++i) text.Format("PARAM p%i = program.local[%i]; \n", i, i);
    if (options.clamp) {
        text.Format("PARAM sampleMin = program.local[%i]; \nPARAM sampleMax = program.local[%i]; \n", taps, taps + 1);
    }
    text << "TEMP cc; \nMOV cc, {0.0, 0.0, 0.0, 1.0};\n";
    for (int i = 0; i < taps; ++i) text.Format("TEMP c%i, tc%i; \n", i, i);
    // All the coordinates are worked out before the first TEX. A fetch from a temporary written
    // since the last group of fetches starts a new texture indirection, of which ARB programs may
    // have a limited number, so mixing the ADDs in with the fetches would cost one for each tap.
    for (int i = 0; i < taps; ++i) {
        text.Format("ADD tc%i.xy, tc, p%i; \n", i, i);
        if (options.clamp) text.Format("MAX tc%i.xy, tc%i, sampleMin; \nMIN tc%i.xy, tc%i, sampleMax; \n", i, i, i, i);
    }
    for (int i = 0; i < taps; ++i) {
        text.Format("TEX c%i, tc%i, texture[0], 2D; \n", i, i);
        text.Format("MAD cc, c%i, p%i.w, cc; \n", i, i);
    }
    // The MADs above also summed the alpha of the samples, so it is set back to 1. Without
    // saturate, sums above 1 are passed on for render targets that can hold them.
    text << "MOV cc.a, 1.0; \n"
         << (options.saturate ? "MOV_SAT result.color, cc; \n" : "MOV result.color, cc; \n") << "END \n";
}

void RB_ColorGradeText(ProgramText& text, const OutputTextSettings& settings) {
    text.Clear();
    // Leaving the text empty is enough to switch grading off, because the users of this piece
    // insert it as it is.
    if (!settings.sceneLinear) return;
    const int grade = settings.colorGrade;
    // Grade 1 and grades from 3 up include lift, gamma and gain; grade 2 leaves them out. The
    // look-up below depends on lutActive alone.
    if (grade == kFullGrade || grade >= kGradeWithLut) text << kLiftGammaGain;
    // The look-up needs its image on texture unit 2. It mixes the two slices around the scaled
    // blue: with lutShape.y at 15, a blue of 0.5 gives 7.5, so slices 7 and 8 are mixed half and
    // half. At a blue of 1 the MIN keeps the upper slice at 15 instead of running off the row.
    // lutShape.x then sets how much of the result replaces base.
    if (settings.lutActive) text << kLookUpGrade;
}

void RB_ToneMapText(ProgramText& text, const OutputTextSettings& settings) {
    text.Clear();
    if (!settings.sceneLinear || settings.toneMap <= 0) return;
    // A toneMap of 1 takes Reinhard, and 2 or more takes the filmic curve; zero and below have
    // already returned with an empty text.
    text << (settings.toneMap == kToneMapReinhard ? kReinhard : kFilmicCurve);
}

void RB_TransferText(ProgramText& text) {
    text.Clear();
    text << kTransfer;
}

void RB_GreyscaleText(ProgramText& text, const OutputTextSettings& settings) {
    text.Clear();
    if (settings.greyscale == 0) return;
    text << "PARAM sRGB = { 0.2126, 0.7152, 0.0722, 1.0 }; \n";
    if (settings.greyscale == 1) {
        text << "DP3 base.xyz, base, sRGB; \n";
    } else {
        text << "TEMP luma; \n"
             << "DP3 luma, base, sRGB; \n";
        // The strength is written into the source as a number with two decimals, so 0.256 becomes
        // 0.26 and a new strength needs a new program. At 0.25 a quarter of the result is luma and
        // the rest is the original colour.
        text.Format("LRP base.xyz, %1.2f, luma, base; \n", static_cast<double>(settings.greyscale));
    }
}

void RB_OutputProgramText(ProgramText& text, const OutputTextSettings& settings) {
    const OutputParts parts(settings);
    text.Clear();
    // The parts go in as arguments and not as the format, so nothing in them is read as a
    // conversion. The joined text has to fit in kMaxProgramText, or its end, with the END
    // instruction, is cut off.
    text.Format(kOutputTemplate, parts.grade.c_str(), parts.toneMap.c_str(), parts.transfer.c_str(),
                parts.greyscale.c_str());
}

void RB_BloomExtractText(ProgramText& text, const BloomTextSettings& settings) {
    text.Clear();
    text << kFragmentHeader
         << "PARAM threshold = program.local[0]; \nPARAM exposure = program.local[1]; \nPARAM knee = program.local[2]; "
            "\n"
            "TEMP base, intensity, w; \n"
            "TEX base, fragment.texcoord[0], texture[0], 2D; \n"
            "MUL base.xyz, base, exposure.x; \n";
    IntensityText(text, settings.thresholdMode);
    // The soft knee turns brightness into a weight t * t * (3 - 2t), where t is (intensity -
    // knee.x) * knee.y held to 0..1. With knee.x at 0.5 and knee.y at 2, an intensity of 0.75
    // gives t = 0.5 and a weight of 0.5. This path does not read threshold.
    if (settings.softKnee > 0) {
        text << "SUB w.x, intensity.x, knee.x; \nMUL_SAT w.x, w.x, knee.y; \nMUL w.y, w.x, w.x; \n"
                "MAD w.z, w.x, -2.0, 3.0; \nMUL w.x, w.y, w.z; \nMUL base.xyz, base, w.x; \n";
    } else {
        // SGE gives 1 or 0, so a pixel is kept whole or dropped, and one exactly at the threshold
        // is kept.
        text << "SGE w.x, intensity.x, threshold.x; \nMUL base.xyz, base, w.x; \n";
    }
    if (settings.modulate == kModulateBySelf) {
        text << "MUL base.xyz, base, base; \n";
    } else if (settings.modulate > kModulateBySelf) {
        constexpr int kThresholdByLuma = 2;
        // When the threshold was measured by luma, intensity.x already holds the value needed and
        // the instructions are not repeated.
        if (settings.thresholdMode != kThresholdByLuma) IntensityText(text, kThresholdByLuma);
        text << "MUL base.xyz, base, intensity.x; \n";
    }
    // MOV without saturation lets colours above 1 through to targets that can store them.
    text << "MOV base.w, 1.0; \nMOV result.color, base; \nEND \n";
}

// The levels are all read at the same texture coordinate, so smaller ones are stretched over the
// same area. Zero levels give opaque black.
void RB_BloomSumText(ProgramText& text, int levels) {
    text.Clear();
    text << kFragmentHeader << "TEMP sum, level; \nMOV sum, {0.0, 0.0, 0.0, 1.0}; \n";
    for (int i = 0; i < levels; ++i) {
        text.Format("TEX level, fragment.texcoord[0], texture[%i], 2D; \nADD sum.xyz, sum, level; \n", i);
    }
    text << "MOV sum.w, 1.0; \nMOV_SAT result.color, sum; \nEND \n";
}

void RB_BloomCombineText(ProgramText& text, const OutputTextSettings* output) {
    text.Clear();
    text << kFragmentHeader;
    // These are the same locals as in the output template, which leaves local 1 free for factor,
    // so one set of output values serves both programs. The transfer piece would not assemble
    // without gamma.
    if (output) text << "PARAM gamma = program.local[0]; \nPARAM exposure = program.local[2]; \n";
    // The three MADs compute base + factor.x * post * (1 - factor.y * (1 - lit)), where lit is
    // base held to 0..1. With factor.y at 0 the bloom is added evenly; at 1 it fades where the
    // scene is dark. For base 0.25, post 0.8, factor.x 0.5 and factor.y 1, post drops to 0.2 and
    // base becomes 0.35.
    text << "PARAM factor = program.local[1]; \n"
            "TEMP base, post, lit; \n"
            "TEX base, fragment.texcoord[0], texture[0], 2D; \n"
            "TEX post, fragment.texcoord[0], texture[1], 2D; \n"
            "MOV_SAT lit, base; \n"
            "MAD lit, post, lit, -post; \n"
            "MAD post, lit, factor.y, post; \n"
            "MAD base, post, factor.x, base; \n";
    if (!output) {
        text << "MOV_SAT result.color, base; \nEND \n";
        return;
    }
    const OutputParts parts(*output);
    // Exposure is applied once the bloom has been added, so it scales scene and bloom together
    // before the grade.
    text << "MUL base.xyz, base, exposure.x; \n"
         << parts.grade.View() << parts.toneMap.View() << parts.transfer.View() << parts.greyscale.View()
         << "MOV base.w, 1.0; \nMOV_SAT result.color, base; \nEND \n";
}
