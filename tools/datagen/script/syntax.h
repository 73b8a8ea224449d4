#pragma once

#include <optional>
#include <vector>

#include "tools/datagen/pipeline/error.h"

namespace datagen {

/// An argument as it is written.
struct Term {
    enum class Kind { kWord, kQuoted, kVector };

    Kind kind;
    std::vector<std::string> texts;  ///< Three for a vector, else one.
    std::string key;                 ///< Of "key=value"; empty for an argument that counts by its position.
};

/// A name and its arguments, up to the end of the line or a semicolon; or up to a block in braces.
struct Statement {
    SourceLocation where;
    std::string name;
    std::vector<Term> terms;
    std::optional<std::vector<Statement>> block;
};

std::vector<Statement> ParseStatements(const std::string& file, const std::string& text);

}  // namespace datagen
