#pragma once

#include <variant>

#include "base/math/vec3.h"
#include "tools/datagen/script/syntax.h"

namespace datagen {

using Value = std::variant<float, Vec3, std::string>;

struct NamedValue {
    std::string name;
    Value value;
};

/// A later variable hides an earlier one of the same name.
using Variables = std::vector<NamedValue>;

/// A word is a variable, or else arithmetic when it begins like that, or else it stands for itself. In quotes,
/// "{word}" is replaced by the word's value.
Value Evaluate(const Term& term, const Variables& variables, const SourceLocation& where);

/// A vector gives its three numbers with blanks between them.
std::string ToText(const Value& value);

}  // namespace datagen
