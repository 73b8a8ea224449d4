/*
 * Builds the assembly program texts of the renderer and checks them in two ways. Where a display
 * exists, a hidden window provides a real driver that compiles each text and counts the
 * instructions it kept; otherwise those tests are skipped. The remaining tests need no driver and
 * compare the texts with expected parts or with a whole expected program. The builders write into
 * a ProgramText that is used again and again, so a text has to be copied before the next one is
 * built.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <string>
#include <vector>

#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/programs/program_text.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
using LeakCheckPause = __lsan::ScopedDisabler;
#else
/// Without the sanitizers nothing looks for leaks.
struct LeakCheckPause {};
#endif

/// A hidden window with a context that offers assembly programs, or none when the machine has no display.
class ProgramContext {
public:
    // Each step needs the one before it, and a failure returns early with the remaining members
    // still null. Ready then reports false, and the destructor releases only what was made.
    ProgramContext() {
        // The window system's libraries keep what they allocate for the life of the process.
        [[maybe_unused]] const LeakCheckPause foreignAllocations{};
        if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
        // Assembly programs are not part of the core profile. The attribute must be set before the
        // window is created to have an effect.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        window_ = SDL_CreateWindow("programs", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        // Creating the context also makes it current, which the lookups below and every later GL
        // call rely on.
        if (!context_) return;
        genPrograms_ = reinterpret_cast<PFNGLGENPROGRAMSARBPROC>(SDL_GL_GetProcAddress("glGenProgramsARB"));
        bindProgram_ = reinterpret_cast<PFNGLBINDPROGRAMARBPROC>(SDL_GL_GetProcAddress("glBindProgramARB"));
        programString_ = reinterpret_cast<PFNGLPROGRAMSTRINGARBPROC>(SDL_GL_GetProcAddress("glProgramStringARB"));
        programInteger_ = reinterpret_cast<PFNGLGETPROGRAMIVARBPROC>(SDL_GL_GetProcAddress("glGetProgramivARB"));
    }
    // Releases in reverse order: the context before its window, and the library last. SDL_Quit may
    // also be called when SDL_Init has failed.
    ~ProgramContext() {
        [[maybe_unused]] const LeakCheckPause foreignAllocations{};
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    // The pointers are looked up only with a context, so this one test covers a missing display,
    // window, context and entry point. Compile and Instructions must not be called unless it
    // holds.
    bool Ready() const { return genPrograms_ && bindProgram_ && programString_ && programInteger_; }

    /// The driver's complaint, or nothing when it takes the text.
    std::string Compile(GLenum target, std::string_view text) {
        // GL keeps errors until they are read. Older ones are drained here so that the check after
        // loading sees only what this text caused.
        while (glGetError() != GL_NO_ERROR) {
        }
        GLuint name = 0;
        genPrograms_(1, &name);
        // The program stays bound on return, and that is the one Instructions asks about.
        bindProgram_(target, name);
        programString_(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()), text.data());
        GLint position = -1;
        // The position is -1 when the last text was accepted, and otherwise the offset of the
        // first error.
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &position);
        // The error string takes no part in the decision, because a driver may put mere warnings
        // there for a text that it accepts.
        if (position == -1 && glGetError() == GL_NO_ERROR) return {};
        const auto* complaint = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        // Includes the text itself, since the position is an offset into it and a generated
        // program appears nowhere in the sources.
        return std::to_string(position) + ": " + (complaint ? complaint : "") + "\n" + std::string(text);
    }

    /// How many instructions the driver keeps of the program last compiled for the target.
    int Instructions(GLenum target) {
        // Asks the driver and not the text, so instructions that the driver dropped are not
        // counted. The target's current binding decides which program is meant.
        GLint count = 0;
        programInteger_(target, GL_PROGRAM_INSTRUCTIONS_ARB, &count);
        return count;
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    PFNGLGENPROGRAMSARBPROC genPrograms_ = nullptr;
    PFNGLBINDPROGRAMARBPROC bindProgram_ = nullptr;
    PFNGLPROGRAMSTRINGARBPROC programString_ = nullptr;
    PFNGLGETPROGRAMIVARBPROC programInteger_ = nullptr;
};

// Owns its text, because the views that the builders offer last only until their ProgramText
// changes.
struct NamedText {
    std::string name;
    GLenum target;
    std::string text;
};

std::string TextOf(void (*build)(ProgramText&)) {
    ProgramText text;
    build(text);
    // The view points into the local text, so a copy has to leave the function.
    return std::string(text.View());
}

/// One of each shape that the set can take.
std::vector<NamedText> EveryText() {
    std::vector<NamedText> texts = {
        {"passthrough", GL_VERTEX_PROGRAM_ARB, kPassthroughVertexText},
        {"sun receiver", GL_VERTEX_PROGRAM_ARB, kSunReceiverVertexText},
        {"sun receiver", GL_FRAGMENT_PROGRAM_ARB, kSunReceiverFragmentText},
        {"caster offset", GL_VERTEX_PROGRAM_ARB, kCasterOffsetVertexText},
        {"alpha depth", GL_FRAGMENT_PROGRAM_ARB, kAlphaDepthFragmentText},
        {"depth fade", GL_FRAGMENT_PROGRAM_ARB, kDepthFadeFragmentText},
        {"liquid", GL_VERTEX_PROGRAM_ARB, kLiquidVertexText},
        {"refraction", GL_FRAGMENT_PROGRAM_ARB, TextOf(RB_LiquidRefractionText)},
        {"reflection", GL_FRAGMENT_PROGRAM_ARB, TextOf(RB_LiquidReflectionText)},
        {"outline", GL_FRAGMENT_PROGRAM_ARB, kOutlineFragmentText},
        {"global fog", GL_FRAGMENT_PROGRAM_ARB, kGlobalFogFragmentText},
        {"underwater", GL_FRAGMENT_PROGRAM_ARB, kUnderwaterFragmentText},
    };
    // Shared by all builders below. Each starts the text afresh, hence the copy into a string
    // after every call.
    ProgramText text;
    for (const FogEye eye : {FogEye::kNone, FogEye::kInside, FogEye::kOutside}) {
        RB_DlightVertexProgramText(text, eye);
        texts.push_back({"light vertex", GL_VERTEX_PROGRAM_ARB, std::string(text.View())});
    }
    // Goes through every combination of the light options, as each number below the count is a set
    // of option bits.
    for (uint32_t bits = 0; bits < kLightProgramCount; ++bits) {
        RB_DlightProgramText(text, bits, true);
        texts.push_back({"light " + std::to_string(bits), GL_FRAGMENT_PROGRAM_ARB, std::string(text.View())});
    }
    for (const bool clamp : {false, true}) {
        // Exactly one of the two options is on in each round, so both branches are compiled with
        // seven taps.
        RB_BlurProgramText(text, 7, {.saturate = !clamp, .clamp = clamp});
        texts.push_back({"blur", GL_FRAGMENT_PROGRAM_ARB, std::string(text.View())});
    }
    for (const OutputTextSettings& output :
         {OutputTextSettings{},
          {.sceneLinear = true, .lutActive = true, .colorGrade = 3, .toneMap = 2, .greyscale = 0.5f},
          {.sceneLinear = true, .colorGrade = 1, .toneMap = 1, .greyscale = 1}}) {
        RB_OutputProgramText(text, output);
        texts.push_back({"output", GL_FRAGMENT_PROGRAM_ARB, std::string(text.View())});
        // Given output settings, the combining program also does the work of the output pass; with
        // a null pointer, as below, it only combines.
        RB_BloomCombineText(text, &output);
        texts.push_back({"combine and output", GL_FRAGMENT_PROGRAM_ARB, std::string(text.View())});
    }
    RB_BloomCombineText(text, nullptr);
    texts.push_back({"combine", GL_FRAGMENT_PROGRAM_ARB, std::string(text.View())});
    RB_BloomSumText(text, 4);
    texts.push_back({"sum", GL_FRAGMENT_PROGRAM_ARB, std::string(text.View())});
    for (const BloomTextSettings& bloom : {BloomTextSettings{.thresholdMode = 0, .modulate = 2},
                                           {.thresholdMode = 1, .softKnee = 0.5f, .modulate = 1},
                                           {.thresholdMode = 2, .modulate = 2}}) {
        RB_BloomExtractText(text, bloom);
        texts.push_back({"extract", GL_FRAGMENT_PROGRAM_ARB, std::string(text.View())});
    }
    return texts;
}

TEST(ProgramTextsTest, TheDriverTakesEveryText) {
    ProgramContext context;
    if (!context.Ready()) GTEST_SKIP() << "no display with assembly programs";
    for (const NamedText& program : EveryText()) {
        // An empty complaint means success, so a failure prints the driver's message together with
        // the program.
        EXPECT_EQ(context.Compile(program.target, program.text), "") << program.name;
    }
}

TEST(ProgramTextsTest, LengthenedFragmentTextsKeepTheirFillerInTheDriver) {
    ProgramContext context;
    if (!context.Ready()) GTEST_SKIP() << "no display with assembly programs";
    ProgramText lengthened;
    std::vector<NamedText> texts = EveryText();
    // A program without any instruction of its own shows whether the filler alone reaches the
    // least count.
    texts.push_back({"bare end", GL_FRAGMENT_PROGRAM_ARB, "!!ARBfp1.0 \nEND \n"});
    for (const NamedText& program : texts) {
        if (program.target != GL_FRAGMENT_PROGRAM_ARB) continue;
        RB_LengthenFragmentText(lengthened, program.text);
        // Stops at the first refusal, since a count taken from a rejected program would mean
        // nothing.
        ASSERT_EQ(context.Compile(program.target, lengthened.View()), "") << program.name;
        // The driver may remove instructions that have no effect. Counting after compilation
        // proves that the filler survives this.
        EXPECT_GE(context.Instructions(program.target), kLeastFragmentInstructions) << program.name;
    }
}

TEST(ProgramTextsTest, LengtheningPutsTheFillerBeforeTheEnd) {
    ProgramText lengthened;
    RB_LengthenFragmentText(lengthened, "!!ARBfp1.0 \nMOV result.color, 1.0; \nEND \n");
    // The original instructions stay untouched at the front, and the filler's own register is
    // declared right after them.
    EXPECT_TRUE(lengthened.View().starts_with("!!ARBfp1.0 \nMOV result.color, 1.0; \nTEMP lengthFiller; \n"));
    EXPECT_TRUE(lengthened.View().ends_with("MOV lengthFiller, {0.0, 0.0, 0.0, 0.0}; \nEND \n"));
    // A text that does not have the form of a program comes back unchanged instead of being
    // filled.
    RB_LengthenFragmentText(lengthened, "not a program");
    EXPECT_EQ(lengthened.View(), "not a program");
}

}  // namespace

namespace {

bool Contains(const ProgramText& text, std::string_view part) {
    return text.View().find(part) != std::string_view::npos;
}

TEST(ProgramTextsTest, OutputPartsFollowTheSettings) {
    ProgramText text;
    // Asks for a grade and a tone map without linear light: both must be left out, while greyscale
    // and the final transfer remain.
    RB_OutputProgramText(text, {.sceneLinear = false, .colorGrade = 1, .toneMap = 2, .greyscale = 0.5f});
    EXPECT_FALSE(Contains(text, "acesA")) << "no tone mapping without linear light";
    EXPECT_FALSE(Contains(text, "gradeLift"));
    // The amount is written into the text as a constant with two decimals, so 0.5 appears as 0.50.
    EXPECT_TRUE(Contains(text, "LRP base.xyz, 0.50, luma, base; \n"));
    EXPECT_TRUE(Contains(text, "outputTransfer"));

    RB_OutputProgramText(text, {.sceneLinear = true, .colorGrade = 2, .toneMap = 1, .greyscale = 1});
    EXPECT_FALSE(Contains(text, "gradeLift")) << "grade 2 is the look-up image alone";
    EXPECT_TRUE(Contains(text, "ADD mapped.xyz, base, 1.0"));
    // At full strength there is nothing to blend, so the luminance is written straight over the
    // colour.
    EXPECT_TRUE(Contains(text, "DP3 base.xyz, base, sRGB; \n"));

    // The text still holds the program from above. An empty result shows both that zero greyscale
    // adds nothing and that the builder clears what was there.
    RB_GreyscaleText(text, {.greyscale = 0});
    EXPECT_EQ(text.View(), "");
}

TEST(ProgramTextsTest, BlurTextSumsEachTap) {
    ProgramText text;
    // Two taps use parameters 0 and 1, so the clamping limits follow at 2 and 3. Each tap adds its
    // offset, is held within the limits, and enters the sum weighted by the w of its parameter.
    // Alpha is set to 1 at the end, whatever the weights add up to.
    RB_BlurProgramText(text, 2, {.saturate = false, .clamp = true});
    EXPECT_EQ(text.View(), "!!ARBfp1.0 \nOPTION ARB_precision_hint_fastest; \nATTRIB tc = fragment.texcoord[0]; \n"
                           "PARAM p0 = program.local[0]; \nPARAM p1 = program.local[1]; \n"
                           "PARAM sampleMin = program.local[2]; \nPARAM sampleMax = program.local[3]; \n"
                           "TEMP cc; \nMOV cc, {0.0, 0.0, 0.0, 1.0};\nTEMP c0, tc0; \nTEMP c1, tc1; \n"
                           "ADD tc0.xy, tc, p0; \nMAX tc0.xy, tc0, sampleMin; \nMIN tc0.xy, tc0, sampleMax; \n"
                           "ADD tc1.xy, tc, p1; \nMAX tc1.xy, tc1, sampleMin; \nMIN tc1.xy, tc1, sampleMax; \n"
                           "TEX c0, tc0, texture[0], 2D; \nMAD cc, c0, p0.w, cc; \n"
                           "TEX c1, tc1, texture[0], 2D; \nMAD cc, c1, p1.w, cc; \n"
                           "MOV cc.a, 1.0; \nMOV result.color, cc; \nEND \n");
}

TEST(ProgramTextsTest, LightTextsHaveTheirParts) {
    ProgramText text;
    // The last argument tells whether a third texture unit exists. The shadow atlas is read from
    // unit 2, so without that unit the same option must not mention it.
    RB_DlightProgramText(text, kLightProgramShadow | kLightProgramLine, true);
    EXPECT_TRUE(Contains(text, "texture[2]"));
    EXPECT_TRUE(Contains(text, "lightVector"));
    RB_DlightProgramText(text, kLightProgramShadow, false);
    EXPECT_FALSE(Contains(text, "texture[2]")) << "two units have no room for the atlas";
    RB_DlightProgramText(text, kLightProgramFog | kLightProgramTwoSided, true);
    EXPECT_TRUE(Contains(text, "texture[1]"));
    EXPECT_TRUE(Contains(text, "KIL tmp.x"));
    EXPECT_TRUE(text.View().ends_with("MUL result.color, base, light; \nEND \n"));

    // The sum reads one texture for each level, so a single level must not touch unit 1.
    RB_BloomSumText(text, 1);
    EXPECT_TRUE(Contains(text, "texture[0]"));
    EXPECT_FALSE(Contains(text, "texture[1]"));
}

}  // namespace
