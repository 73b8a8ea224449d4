/*
 * Works out the expressions of #if, #elif and the eval directives. A Gatherer reads the tokens and
 * expands macros on the way, then an Evaluator sorts them into a list of values and a list of
 * operators. Parentheses are not kept there; an operator carries its depth instead. The Evaluator
 * applies one operator after another, shrinking the lists until one value is left. Integer and
 * float results are carried side by side, and the mode decides which operators are allowed and
 * which half a ? looks at.
 */
#include "engine/botlib/script/expression.h"

#include "base/fixed_vector.h"
#include "base/math/scalar.h"
#include "engine/botlib/script/source_record.h"

namespace {

constexpr size_t kMaxValues = 64;
constexpr size_t kMaxOperators = 64;
// A count of 33 becomes 33 & 31 = 1, so 1 << 33 gives 2.
constexpr int32_t kShiftCountMask = 31;
constexpr std::string_view kDefined = "defined";

enum OperatorTrait { kPrefix = 1, kIntegersOnly = 2 };

struct OperatorRule {
    ScriptPunctuation symbol;
    int priority;
    int traits = 0;
};

// A higher priority binds tighter. Punctuation that is not listed is refused as an operator. The
// minus here is the one between two values; a sign is handled through negateNext_.
constexpr OperatorRule kOperatorRules[] = {
    {kPunctNot, 16, kPrefix},
    {kPunctTilde, 16, kPrefix | kIntegersOnly},
    {kPunctStar, 15},
    {kPunctSlash, 15},
    {kPunctPercent, 15, kIntegersOnly},
    {kPunctPlus, 14},
    {kPunctMinus, 14},
    {kPunctShiftLeft, 13, kIntegersOnly},
    {kPunctShiftRight, 13, kIntegersOnly},
    {kPunctLess, 12},
    {kPunctGreater, 12},
    {kPunctLessOrEqual, 12},
    {kPunctGreaterOrEqual, 12},
    {kPunctEqual, 11},
    {kPunctNotEqual, 11},
    {kPunctAmpersand, 10, kIntegersOnly},
    {kPunctCaret, 9, kIntegersOnly},
    {kPunctBar, 8, kIntegersOnly},
    {kPunctLogicalAnd, 7},
    {kPunctLogicalOr, 6},
    {kPunctQuestion, 5},
    {kPunctColon, 5},
};

const OperatorRule* FindRule(const TokenRecord& token) {
    for (const OperatorRule& rule : kOperatorRules) {
        if (token.Is(rule.symbol)) return &rule;
    }
    return nullptr;
}

/// An operator where it stands in an expression.
struct Operator {
    OperatorRule rule;
    int depth;  ///< In parentheses.

    // Depth comes before priority, so in (1 + 2) * 3 the + at depth 1 beats the * at depth 0.
    // Equal operators don't beat each other, which is what makes them run from left to right.
    bool BindsTighterThan(const Operator& other) const {
        return depth != other.depth ? depth > other.depth : rule.priority > other.rule.priority;
    }
};

constexpr ExpressionValue FromInteger(int32_t value) { return {value, static_cast<float>(value)}; }

template <typename Test>
constexpr ExpressionValue Truth(ExpressionValue left, ExpressionValue right, Test test) {
    // Each half is compared on its own, so the two can disagree: 0.25 > 0 is 0 in the integer
    // half, where 0.25 has become 0, and 1 in the float half.
    return {test(left.integer, right.integer), test(left.real, right.real) ? 1.0f : 0.0f};
}

/// The divisor of "/" and "%" is not zero.
ExpressionValue Combine(ScriptPunctuation symbol, ExpressionValue left, ExpressionValue right) {
    // Wide enough that nothing overflows before it is cut back.
    const int64_t a = left.integer;
    const int64_t b = right.integer;
    switch (symbol) {
        case kPunctStar: return {static_cast<int32_t>(a * b), left.real * right.real};
        // The 64-bit operands also let -2147483648 / -1 be computed; the result 2147483648 is cut
        // back to -2147483648.
        case kPunctSlash: return {static_cast<int32_t>(a / b), left.real / right.real};
        case kPunctPlus: return {static_cast<int32_t>(a + b), left.real + right.real};
        case kPunctMinus: return {static_cast<int32_t>(a - b), left.real - right.real};
        case kPunctPercent: return FromInteger(static_cast<int32_t>(a % b));
        case kPunctShiftLeft: return FromInteger(left.integer << (right.integer & kShiftCountMask));
        case kPunctShiftRight: return FromInteger(left.integer >> (right.integer & kShiftCountMask));
        case kPunctAmpersand: return FromInteger(left.integer & right.integer);
        case kPunctCaret: return FromInteger(left.integer ^ right.integer);
        case kPunctBar: return FromInteger(left.integer | right.integer);
        case kPunctLess: return Truth(left, right, std::less<>());
        case kPunctGreater: return Truth(left, right, std::greater<>());
        case kPunctLessOrEqual: return Truth(left, right, std::less_equal<>());
        case kPunctGreaterOrEqual: return Truth(left, right, std::greater_equal<>());
        case kPunctEqual: return Truth(left, right, std::equal_to<>());
        case kPunctNotEqual: return Truth(left, right, std::not_equal_to<>());
        // Both sides have been computed by now, so a left side of 0 does not keep 1 / 0 on the
        // right from failing.
        case kPunctLogicalAnd: return Truth(left, right, std::logical_and<>());
        default: return Truth(left, right, std::logical_or<>());
    }
}

/// Sorts the tokens of an expression into values and operators, then applies the operators one by one.
class Evaluator {
public:
    // The tokens are a view, and whoever owns them must keep them until Run returns.
    Evaluator(SourceRecord& source, ExpressionMode mode, std::span<const TokenRecord> tokens)
        : source_(source), mode_(mode), rest_(tokens) {}

    // Sorting succeeds only when a value came last, so values_[0] exists even without an operator.
    // An expression without any token fails there as a trailing operator.
    std::optional<ExpressionValue> Run() {
        if (!Sort()) return std::nullopt;
        while (!operators_.empty()) {
            if (!ApplyTightest()) return std::nullopt;
        }
        return values_[0];
    }

private:
    bool Fail(const char* problem) { return Source_Error(source_, "%s in #if/#elif", problem); }

    const TokenRecord& Take() {
        const TokenRecord& token = rest_.front();
        rest_ = rest_.subspan(1);
        return token;
    }

    bool TakeIf(ScriptPunctuation symbol) { return !rest_.empty() && rest_.front().Is(symbol) && (Take(), true); }

    bool Sort() {
        while (!rest_.empty()) {
            if (!SortToken(Take())) return false;
        }
        if (!afterValue_) return Fail("trailing operator");
        return depth_ == 0 || Fail("too many (");
    }

    bool SortToken(const TokenRecord& token) {
        switch (token.kind) {
            case kScriptNumber: return AddValue({token.intValue, token.floatValue});
            case kScriptName: return AddDefinedTest(token);
            case kScriptPunctuation: return AddPunctuation(token);
            default: return Source_Error(source_, "unknown %s in #if/#elif", token.Text());
        }
    }

    bool AddValue(ExpressionValue value) {
        if (afterValue_) return Fail("syntax error");
        // The sign is applied at once to both halves and used up, so 2 - -3 has one operator and
        // the values 2 and -3.
        if (std::exchange(negateNext_, false)) value = {B_WrappingSub(0, value.integer), -value.real};
        afterValue_ = true;
        return values_.push_back(value) || Source_Error(source_, "out of value space");
    }

    bool AddDefinedTest(const TokenRecord& keyword) {
        if (afterValue_ || negateNext_) return Fail("syntax error");
        if (!keyword.Is(kDefined)) return Source_Error(source_, "undefined name %s in #if/#elif", keyword.Text());

        // These parentheses are taken here and never reach depth_. Both "defined A" and
        // "defined(A)" become the value 1 or 0.
        const bool inParentheses = TakeIf(kPunctOpenParenthesis);
        if (rest_.empty() || rest_.front().kind != kScriptName) return Fail("defined without name");
        if (!AddValue(FromInteger(source_.defines.Find(Take().text) != nullptr))) return false;
        return !inParentheses || TakeIf(kPunctCloseParenthesis) || Fail("defined without )");
    }

    bool AddPunctuation(const TokenRecord& token) {
        // A sign must stand right before a number, so -(3) is refused.
        if (negateNext_) return Fail("misplaced minus sign");
        if (token.Is(kPunctOpenParenthesis) || token.Is(kPunctCloseParenthesis)) {
            depth_ += token.Is(kPunctOpenParenthesis) ? 1 : -1;
            return depth_ >= 0 || Source_Error(source_, "too many ) in #if/#elsif");
        }
        if (token.Is(kPunctIncrement) || token.Is(kPunctDecrement)) return Fail("++ or -- used");
        if (token.Is(kPunctMinus) && !afterValue_) {
            negateNext_ = true;
            return true;
        }
        return AddOperator(token);
    }

    bool AddOperator(const TokenRecord& token) {
        const OperatorRule* const rule = FindRule(token);
        if (!rule) return Source_Error(source_, "invalid operator %s in #if/#elif", token.Text());
        if (rule->traits & kIntegersOnly && mode_ == ExpressionMode::kFloat) {
            return Source_Error(source_, "illigal operator %s on floating point operands", token.Text());
        }
        const bool prefix = rule->traits & kPrefix;
        if (prefix && afterValue_) return Fail("! or ~ after value");
        if (!prefix && !afterValue_) {
            return Source_Error(source_, "operator %s after operator in #if/#elif", token.Text());
        }
        afterValue_ = false;
        return operators_.push_back({*rule, depth_}) || Source_Error(source_, "out of operator space");
    }

    /// Sorting has seen to it that a value stands on each side of every operator between two.
    bool ApplyTightest() {
        // Walks right while the next operator binds tighter than the one reached. left becomes the
        // index of the operator's first operand; prefix operators are not counted, as they have no
        // value in front. In 1 + 2 * 3 the walk stops at the * with left = 1, which turns the
        // values into 1 and 6, and the next call makes 7.
        size_t index = 0;
        size_t left = 0;
        for (; index + 1 < operators_.size() && operators_[index + 1].BindsTighterThan(operators_[index]); ++index) {
            if (!(operators_[index].rule.traits & kPrefix)) ++left;
        }
        const ScriptPunctuation symbol = operators_[index].rule.symbol;
        operators_.erase_at(index);

        ExpressionValue& value = values_[left];
        switch (symbol) {
            case kPunctNot: value = Truth(value, {}, std::equal_to<>()); return true;
            case kPunctTilde: value = FromInteger(~value.integer); return true;
            case kPunctQuestion: return RememberCondition(left);
            default: break;
        }
        // Copied before the erase moves later values down. The reference in value stays good, as
        // it stands before the erased place.
        const ExpressionValue right = values_[left + 1];
        values_.erase_at(left + 1);
        return symbol == kPunctColon ? Choose(value, right) : Calculate(symbol, value, right);
    }

    bool RememberCondition(size_t index) {
        // One condition can wait at a time. A choice between ? and : needs parentheses of its own,
        // because its greater depth then finishes it first.
        if (condition_) return Fail("? after ?");
        const ExpressionValue value = values_[index];
        condition_ = mode_ == ExpressionMode::kInteger ? value.integer != 0 : value.real != 0;
        values_.erase_at(index);
        return true;
    }

    bool Choose(ExpressionValue& left, ExpressionValue right) {
        if (!condition_) return Fail(": without ?");
        if (!*condition_) left = right;
        // Forgetting the condition lets another ? follow. A chain groups from the left: 1 ? 0 : 1
        // ? 2 : 3 first gives 0, which is the condition of the second ? and so gives 3.
        condition_.reset();
        return true;
    }

    bool Calculate(ScriptPunctuation symbol, ExpressionValue& left, ExpressionValue right) {
        const bool divides = symbol == kPunctSlash || symbol == kPunctPercent;
        // Combine divides both halves in either mode, so for / a zero in either half of the
        // divisor is refused. That includes 1 / 0.25, whose divisor has the integer half 0.
        if (divides && (right.integer == 0 || (symbol == kPunctSlash && right.real == 0))) {
            return Fail("divide by zero");
        }
        left = Combine(symbol, left, right);
        return true;
    }

    SourceRecord& source_;
    ExpressionMode mode_;
    std::span<const TokenRecord> rest_;
    FixedVector<ExpressionValue, kMaxValues> values_;
    FixedVector<Operator, kMaxOperators> operators_;
    int depth_ = 0;
    bool afterValue_ = false;
    bool negateNext_ = false;
    std::optional<bool> condition_;  ///< Of a "?" that waits for its ":".
};

/// Gathers the tokens of an expression, with every macro expanded but those that "defined" asks about.
class Gatherer {
public:
    explicit Gatherer(SourceRecord& source) : source_(source) {}

    bool ReadRestOfLine() {
        TokenRecord token;
        if (!Source_ReadLine(source_, token)) return Source_Error(source_, "no value after #if/#elif");
        do {
            if (!Add(token)) return false;
        } while (Source_ReadLine(source_, token));
        return true;
    }

    bool ReadInParentheses() {
        TokenRecord token;
        if (!Source_ReadRawToken(source_, token))
            return Source_Error(source_, "no leading ( after $evalint/$evalfloat");
        if (!Source_ReadRawToken(source_, token)) return Source_Error(source_, "nothing to evaluate");
        // The opening parenthesis has been read already. The closing one that brings the depth to
        // 0 is not kept, so ((1 + 2) * 3) gathers (1 + 2) * 3.
        int depth = 1;
        do {
            depth += token.Is(kPunctOpenParenthesis) - token.Is(kPunctCloseParenthesis);
            if (depth == 0) break;
            if (!Add(token)) return false;
        } while (Source_ReadRawToken(source_, token));
        return true;
    }

    const TokenList& Tokens() const { return tokens_; }

private:
    bool Add(const TokenRecord& token) {
        if (token.kind == kScriptName) {
            // For defined(A) && B the word defined sets the flag, the parenthesis leaves it alone,
            // A is kept as it is and clears it, and B is expanded.
            const bool askedAbout = std::exchange(afterDefined_, token.Is(kDefined));
            if (!askedAbout && !afterDefined_) return Expand(token);
        } else if (token.kind != kScriptNumber && token.kind != kScriptPunctuation) {
            return Source_Error(source_, "can't evaluate %s", token.Text());
        }
        if (!Source_ChargeToken(source_, bytes_, token)) return false;
        tokens_.push_back(token);
        return true;
    }

    // The macro's tokens go back to the source and come through Add like written ones, so macros
    // inside macros are expanded too. A name without a define is an error and not a zero.
    bool Expand(const TokenRecord& name) {
        const DefineRecord* const define = source_.defines.Find(name.text);
        if (!define) return Source_Error(source_, "can't evaluate %s, not defined", name.Text());
        return Source_ExpandDefine(source_, *define);
    }

    SourceRecord& source_;
    TokenList tokens_;
    size_t bytes_ = 0;
    bool afterDefined_ = false;
};

}  // namespace

std::optional<ExpressionValue> Source_Evaluate(SourceRecord& source, ExpressionForm form, ExpressionMode mode) {
    Gatherer gatherer(source);
    const bool gathered =
        form == ExpressionForm::kRestOfLine ? gatherer.ReadRestOfLine() : gatherer.ReadInParentheses();
    if (!gathered) return std::nullopt;
    return Evaluator(source, mode, gatherer.Tokens()).Run();
}
