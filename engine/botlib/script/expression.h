#pragma once

#include <cstdint>
#include <optional>

struct SourceRecord;

/// Where an expression ends.
enum class ExpressionForm { kRestOfLine, kInParentheses };
/// Which half of the values counts. Floats do not take the operators that work on bits.
enum class ExpressionMode { kInteger, kFloat };

/// Both halves are computed throughout. Integers wrap, and a shift takes the low five bits of its count.
struct ExpressionValue {
    int32_t integer;
    float real;
};

/// Reads an expression, expanding its macros, and works it out. None after an error.
std::optional<ExpressionValue> Source_Evaluate(SourceRecord& source, ExpressionForm form, ExpressionMode mode);
