#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The JSON that the browser sends and takes. Messages come from another process, so the reader checks every byte,
// bounds its nesting, and refuses what is not strict JSON.
namespace zarn::webrt::json {

class Value {
public:
    enum class Kind : uint8_t { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Value>;

    Value() = default;
    static Value Boolean(bool value);
    static Value Number(double value);
    static Value Text(std::string value);
    static Value EmptyArray();
    static Value EmptyObject();

    Kind kind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    /// The member of that name, or a shared null value when this is no object or has no such member.
    const Value& operator[](std::string_view name) const;
    /// The element at that index, or a shared null value.
    const Value& operator[](size_t index) const;
    size_t Size() const { return kind_ == Kind::Array ? elements_.size() : members_.size(); }

    bool AsBool(bool fallback = false) const { return kind_ == Kind::Bool ? boolean_ : fallback; }
    double AsNumber(double fallback = 0) const { return kind_ == Kind::Number ? number_ : fallback; }
    /// The number when it is a whole one within the 64-bit range, else the fallback.
    int64_t AsInteger(int64_t fallback = 0) const;
    std::string_view AsText() const { return kind_ == Kind::String ? std::string_view(text_) : std::string_view(); }
    const std::vector<Value>& Elements() const { return elements_; }
    const std::vector<Member>& Members() const { return members_; }

    void Append(Value element) { elements_.push_back(std::move(element)); }
    void Add(std::string name, Value member) { members_.emplace_back(std::move(name), std::move(member)); }

private:
    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    double number_ = 0;
    std::string text_;
    std::vector<Value> elements_;
    std::vector<Member> members_;
};

/// Arrays and objects nest at most this deep; the browser's own messages use fewer than ten levels.
constexpr int kMaxDepth = 64;

/// One JSON value with nothing but white space around it, or nothing (with the reason) when the text is not that.
std::optional<Value> Parse(std::string_view text, std::string* error = nullptr);

/// Appends the text as a quoted JSON string. Invalid UTF-8 becomes U+FFFD, so the output is always valid JSON.
void AppendQuoted(std::string& out, std::string_view text);

/// Builds one JSON object, member by member. Each member name is written as given (names are this program's own).
class ObjectWriter {
public:
    ObjectWriter& Text(std::string_view name, std::string_view value);
    ObjectWriter& Integer(std::string_view name, int64_t value);
    ObjectWriter& Real(std::string_view name, double value);
    ObjectWriter& Bool(std::string_view name, bool value);
    /// A member whose value is already JSON.
    ObjectWriter& Raw(std::string_view name, std::string_view json);
    /// The object; the writer is spent.
    std::string Finish();

private:
    void Name(std::string_view name);
    std::string out_ = "{";
};

}  // namespace zarn::webrt::json
