/*
 * Turns the written arguments of a script into numbers, vectors and texts, and values back into
 * text. Evaluate goes by the kind of the term: words go to EvaluateWord, quoted texts through
 * Interpolate, and the parts of a vector straight to Arithmetic. Arithmetic is a small calculator
 * that eats its text from the front; comparison calls sum, sum calls product and product calls
 * factor, so the deeper ones bind more tightly.
 */
#include "tools/datagen/script/values.h"

#include <cmath>

#include "base/math/trig.h"
#include "base/text/numbers.h"
#include "base/text/text.h"

namespace datagen {
namespace {

constexpr std::string_view kComponentNames = "xyz";
// A name that begins with one of these, such as 2x, is taken for arithmetic and refused unless a
// variable is called that, so it must stand in quotes.
constexpr std::string_view kArithmeticStarts = "0123456789-.(";

struct Function {
    std::string_view name;
    float (*apply)(float);
};

// Angles are in degrees. 'int' rounds down, not towards zero: int(-1.5) is -2.
constexpr Function kFunctions[] = {
    {"sin", [](float degrees) { return B_Sin(degrees * kRadiansPerDegree); }},
    {"cos", [](float degrees) { return B_Cos(degrees * kRadiansPerDegree); }},
    {"abs", B_AbsFloat},
    {"int", [](float value) { return std::floor(value); }},
};

const Function* FindFunction(std::string_view name) {
    for (const Function& function : kFunctions) {
        if (function.name == name) return &function;
    }
    return nullptr;
}

const Value* FindVariable(const Variables& variables, std::string_view name) {
    for (auto variable = variables.rbegin(); variable != variables.rend(); ++variable) {
        if (variable->name == name) return &variable->value;
    }
    return nullptr;
}

std::string_view LeadingName(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && (B_IsLetter(text[length]) || B_IsDigit(text[length]) || text[length] == '_'))
        ++length;
    return text.substr(0, length);
}

class Arithmetic {
public:
    Arithmetic(const std::string& text, const Variables& variables, const SourceLocation& where)
        : text_(text), rest_(text), variables_(variables), where_(where) {}

    float Result() {
        const float value = Comparison();
        // Without parentheses there is room for one comparison, so 1<2<3 stops before the second
        // '<' and is refused here.
        if (!rest_.empty()) Refuse("it goes on after its end");
        // 1/0 becomes infinite without an error on the way and is refused here.
        if (!B_IsFinite(value)) Refuse("the result is not a number");
        return value;
    }

private:
    [[noreturn]] void Refuse(const std::string& reason) const {
        Fail(where_, "cannot compute '%s': %s", text_.c_str(), reason.c_str());
    }

    bool Accept(char mark) {
        if (!rest_.starts_with(mark)) return false;
        rest_.remove_prefix(1);
        return true;
    }

    float Comparison() {
        const float left = Sum();
        if (Accept('<')) return left < Sum();
        if (Accept('>')) return left > Sum();
        return left;
    }

    float Sum() {
        // Works from left to right: 10-4-3 is 6-3, which gives 3.
        for (float value = Product();;) {
            if (Accept('+')) {
                value += Product();
            } else if (Accept('-')) {
                value -= Product();
            } else {
                return value;
            }
        }
    }

    float Product() {
        for (float value = Factor();;) {
            if (Accept('*')) {
                value *= Factor();
            } else if (Accept('/')) {
                value /= Factor();
            } else if (Accept('%')) {
                value = std::fmod(value, Factor());
            } else {
                return value;
            }
        }
    }

    float Factor() {
        if (Accept('-')) return -Factor();
        if (Accept('(')) {
            const float value = Comparison();
            if (!Accept(')')) Refuse("')' is missing");
            return value;
        }
        size_t used = 0;
        const float number = B_TextToFloat(rest_, &used);
        rest_.remove_prefix(used);
        return used > 0 ? number : Named();
    }

    float Named() {
        const std::string name(LeadingName(rest_));
        if (name.empty()) Refuse("a number is missing");
        rest_.remove_prefix(name.size());
        if (const Function* function = FindFunction(name); function && rest_.starts_with('(')) {
            // Factor takes the parentheses with all that is between them and nothing after, so
            // sin(30)*2 doubles the sine.
            return function->apply(Factor());
        }
        const Value* value = FindVariable(variables_, name);
        if (!value) Refuse("'" + name + "' is not defined");
        if (const float* number = std::get_if<float>(value)) return *number;
        // With p=[1 2 3], p.y gives 2; a vector without a component cannot take part in
        // arithmetic.
        if (const Vec3* vector = std::get_if<Vec3>(value); vector && Accept('.')) {
            for (size_t axis = 0; axis < kComponentNames.size(); ++axis) {
                if (Accept(kComponentNames[axis])) return (*vector)[axis];
            }
        }
        Refuse("'" + name + "' is not a number");
    }

    const std::string& text_;
    std::string_view rest_;
    const Variables& variables_;
    const SourceLocation& where_;
};

Value EvaluateWord(const std::string& word, const Variables& variables, const SourceLocation& where) {
    // Looked up before arithmetic, since this is how a variable yields a text or a whole vector.
    if (const Value* value = FindVariable(variables, word)) return *value;
    const std::string_view name = LeadingName(word);
    // A word whose leading name is a variable counts as arithmetic too: wall/brick is plain text
    // until a variable 'wall' exists, then a division. Indexing at the word's length is allowed
    // and gives a null character, so a bare 'sin' stays a word.
    const bool isArithmetic = kArithmeticStarts.find(word[0]) != kArithmeticStarts.npos ||
                              FindVariable(variables, name) || (FindFunction(name) && word[name.size()] == '(');
    if (!isArithmetic) return word;
    return Arithmetic(word, variables, where).Result();
}

std::string Interpolate(const std::string& text, const Variables& variables, const SourceLocation& where) {
    const size_t open = text.find('{');
    const size_t close = text.find('}', open);
    // Also covers a text without '{'. What is put in is not searched again, only the rest: with
    // i=2, "wall{i+1}.tga" gives wall3.tga.
    if (close == text.npos) return text;
    return text.substr(0, open) + ToText(EvaluateWord(text.substr(open + 1, close - open - 1), variables, where)) +
           Interpolate(text.substr(close + 1), variables, where);
}

}  // namespace

Value Evaluate(const Term& term, const Variables& variables, const SourceLocation& where) {
    if (term.kind == Term::Kind::kWord) return EvaluateWord(term.texts[0], variables, where);
    if (term.kind == Term::Kind::kQuoted) return Interpolate(term.texts[0], variables, where);
    // Unlike a lone word, a part that is no number is refused instead of standing for itself.
    const auto component = [&](size_t axis) { return Arithmetic(term.texts[axis], variables, where).Result(); };
    return Vec3{component(0), component(1), component(2)};
}

// Seven digits hide the rounding of a float: the float nearest to 0.1 prints as 0.1, and 3 prints
// without a point.
std::string ToText(const Value& value) {
    // Adding zero turns a negative zero into a plain one.
    if (const float* number = std::get_if<float>(&value)) return Format("%.7g", *number + 0.0);
    if (const Vec3* vector = std::get_if<Vec3>(&value)) {
        return ToText(vector->x) + " " + ToText(vector->y) + " " + ToText(vector->z);
    }
    return std::get<std::string>(value);
}

}  // namespace datagen
