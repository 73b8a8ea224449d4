#pragma once

#include <initializer_list>

#include "base/text/text.h"
#include "base/text/tokens.h"
#include "renderer/common/shaders/draft.h"
#include "renderer/common/shaders/script_index.h"

/// A row of a table of words.
template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

/// Ignores case; null for an unknown name.
template <typename Value, size_t Count>
const Value* R_FindNamed(const Named<Value> (&table)[Count], std::string_view name) {
    for (const Named<Value>& row : table) {
        if (B_SameTextNoCase(row.name, name)) return &row.value;
    }
    return nullptr;
}

/// Reads one shader's definition into a draft.
struct ScriptReader {
    ScriptReader(ShaderDraft& target, const ShaderScript& script)
        : draft(target), shader(target.shader), cursor(R_ScriptCursor(script.body)), extended(script.extended) {}

    /// The next token of the line. At the line's end it is empty, however often it is asked for. Like every token it
    /// is terminated, and good until the next is read.
    std::string_view Argument();
    /// Stops at the first that is missing.
    bool Numbers(std::initializer_list<float*> numbers);
    void SkipLine() { B_SkipRestOfLine(cursor); }

    /// Prints "WARNING: <text> in shader '<name>'".
    void Warn(const char* format, ...) const ZARN_PRINTF(2, 3);

    ShaderDraft& draft;
    Shader& shader;
    TextCursor cursor;
    bool extended;  ///< Conditions and a few more keywords are allowed.
};

// What these reject they warn of. Only those that return false fail the shader.

WaveFunction R_WaveFunctionByName(const ScriptReader& in, std::string_view name);
void R_ParseWaveParams(ScriptReader& in, WaveParams& wave);
/// "( x y z )"
bool R_ParseParenVector(ScriptReader& in, Vec3& vector);
void R_ParseVertexDeform(ScriptReader& in);
/// Takes the rest of the line. One modifier too many is a drop error.
void R_ParseCoordModifier(ScriptReader& in, PassTexture& texture);
/// Reads from after the opening parenthesis through the closing one.
bool R_EvaluateShaderCondition(ScriptReader& in, bool& result);
/// Reads from after the opening brace through the closing one.
bool R_ParseShaderPass(ScriptReader& in, ShaderPass& stage);
bool R_ParseShaderDefinition(ScriptReader& in);

/// Makes a stage that is about to be added to the draft sample the right tile, when lightmaps are merged.
void R_AdjustStageForLightmapAtlas(ShaderDraft& draft, ShaderPass& stage);
