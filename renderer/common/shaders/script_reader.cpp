/*
 * Reads the arguments of shader keywords from script text, one line at a time. The larger readers,
 * for waves and vectors, are built on Argument and Numbers, and they report faults through Warn,
 * which adds the shader's name. Faults here do not stop the parse; callers decide what a false
 * result means.
 */
#include "renderer/common/shaders/script_reader.h"

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"

namespace {

constexpr Named<WaveFunction> kWaveFunctions[] = {
    {"sin", WaveFunction::kSin},
    {"square", WaveFunction::kSquare},
    {"triangle", WaveFunction::kTriangle},
    {"sawtooth", WaveFunction::kSawtooth},
    {"inversesawtooth", WaveFunction::kInverseSawtooth},
    {"noise", WaveFunction::kNoise},
};

// A wrong word is consumed as well; only the end of the line stays unread.
bool ExpectParenthesis(ScriptReader& in, std::string_view parenthesis) {
    if (in.Argument() == parenthesis) return true;
    in.Warn("missing parenthesis");
    return false;
}

}  // namespace

// At the end of the line the cursor goes back to where it was, line count included. Asking again
// therefore gives the end again, and the next keyword is still found.
std::string_view ScriptReader::Argument() {
    const char* const position = cursor.position;
    const int line = cursor.line;
    B_NextToken(cursor, false);
    if (cursor.kind == TokenKind::kEndOfLine) {
        cursor.position = position;
        cursor.line = line;
    }
    return cursor.token;
}

// Stores each number as it is read. If the line ends early, the remaining targets keep their
// values, which callers use for defaults.
bool ScriptReader::Numbers(std::initializer_list<float*> numbers) {
    for (float* number : numbers) {
        const std::string_view token = Argument();
        if (token.empty()) return false;
        *number = B_TextToFloat(token);
    }
    return true;
}

void ScriptReader::Warn(const char* format, ...) const {
    char text[2 * kMaxTokenChars];
    ZARN_FORMAT_INTO(text, format);
    // The finished text is passed as an argument, so a percent sign from a script is not read as a
    // format.
    R_Warn("WARNING: %s in shader '%s'\n", text, shader.name);
}

WaveFunction R_WaveFunctionByName(const ScriptReader& in, std::string_view name) {
    if (const WaveFunction* function = R_FindNamed(kWaveFunctions, name)) return *function;
    in.Warn("invalid genfunc name '%.*s'", ZARN_VIEW_ARGS(name));
    return WaveFunction::kSin;
}

// With only "sin 1 2" on the line, base and amplitude are set, phase and frequency stay as they
// were, and a warning follows.
void R_ParseWaveParams(ScriptReader& in, WaveParams& wave) {
    if (const std::string_view name = in.Argument(); !name.empty()) {
        wave.function = R_WaveFunctionByName(in, name);
    } else if (wave.function == WaveFunction::kNone) {
        // A wave without a function could not be evaluated.
        wave.function = WaveFunction::kSin;
    }
    if (!in.Numbers({&wave.base, &wave.amplitude, &wave.phase, &wave.frequency})) in.Warn("missing waveform parm");
}

// On false the vector may be partly written. In "( 1 2 )" the closing parenthesis is taken as the
// third number, so the fault is reported as a missing parenthesis.
bool R_ParseParenVector(ScriptReader& in, Vec3& vector) {
    if (!ExpectParenthesis(in, "(")) return false;
    if (in.Numbers({&vector.x, &vector.y, &vector.z})) return ExpectParenthesis(in, ")");
    in.Warn("missing vector element");
    return false;
}
