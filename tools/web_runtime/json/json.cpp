#include "tools/web_runtime/json/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/text/utf16.h"
#include "tools/web_runtime/text/utf.h"

namespace zarn::webrt::json {
namespace {

const Value kNull;

/// Whole numbers beyond this lose precision in a double, so they are not handed out as integers.
constexpr double kLargestExactInteger = 9007199254740992.0;
constexpr int kHexDigitsOfEscape = 4;
constexpr char32_t kFirstPrintable = 0x20;

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<Value> Document() {
        Value root;
        SkipSpace();
        if (!ReadValue(root, 0)) return std::nullopt;
        SkipSpace();
        if (at_ != text_.size()) return Fail("text after the value");
        return root;
    }
    const std::string& Error() const { return error_; }

private:
    std::nullopt_t Fail(const char* why) {
        if (error_.empty()) error_ = std::string(why) + " at byte " + std::to_string(at_);
        return std::nullopt;
    }
    bool Failed(const char* why) {
        Fail(why);
        return false;
    }
    bool AtEnd() const { return at_ >= text_.size(); }
    char Peek() const { return AtEnd() ? '\0' : text_[at_]; }
    void SkipSpace() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r')) ++at_;
    }
    bool Literal(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return Failed("unknown word");
        at_ += word.size();
        return true;
    }

    bool ReadValue(Value& out, int depth) {
        if (depth > kMaxDepth) return Failed("nesting too deep");
        switch (Peek()) {
            case '{': return ReadObject(out, depth);
            case '[': return ReadArray(out, depth);
            case '"': {
                std::string text;
                if (!ReadString(text)) return false;
                out = Value::Text(std::move(text));
                return true;
            }
            case 't': out = Value::Boolean(true); return Literal("true");
            case 'f': out = Value::Boolean(false); return Literal("false");
            case 'n': out = Value(); return Literal("null");
            default: return ReadNumber(out);
        }
    }

    bool ReadObject(Value& out, int depth) {
        out = Value::EmptyObject();
        ++at_;
        SkipSpace();
        if (Peek() == '}') return ++at_, true;
        for (;;) {
            SkipSpace();
            if (Peek() != '"') return Failed("expected a member name");
            std::string name;
            if (!ReadString(name)) return false;
            SkipSpace();
            if (Peek() != ':') return Failed("expected ':'");
            ++at_;
            SkipSpace();
            Value member;
            if (!ReadValue(member, depth + 1)) return false;
            out.Add(std::move(name), std::move(member));
            SkipSpace();
            if (Peek() == '}') return ++at_, true;
            if (Peek() != ',') return Failed("expected ',' or '}'");
            ++at_;
        }
    }

    bool ReadArray(Value& out, int depth) {
        out = Value::EmptyArray();
        ++at_;
        SkipSpace();
        if (Peek() == ']') return ++at_, true;
        for (;;) {
            SkipSpace();
            Value element;
            if (!ReadValue(element, depth + 1)) return false;
            out.Append(std::move(element));
            SkipSpace();
            if (Peek() == ']') return ++at_, true;
            if (Peek() != ',') return Failed("expected ',' or ']'");
            ++at_;
        }
    }

    bool ReadHex(char32_t& out) {
        if (text_.size() - at_ < kHexDigitsOfEscape) return Failed("short escape");
        out = 0;
        for (int i = 0; i < kHexDigitsOfEscape; ++i) {
            const char c = text_[at_++];
            int digit;
            if (c >= '0' && c <= '9') {
                digit = c - '0';
            } else if (c >= 'a' && c <= 'f') {
                digit = c - 'a' + 10;
            } else if (c >= 'A' && c <= 'F') {
                digit = c - 'A' + 10;
            } else {
                return Failed("bad escape digit");
            }
            out = out << 4 | static_cast<char32_t>(digit);
        }
        return true;
    }

    /// \uXXXX, joined with the low half that must follow a high surrogate.
    bool ReadUnicodeEscape(std::string& out) {
        char32_t unit;
        if (!ReadHex(unit)) return false;
        if (B_IsLowSurrogate(unit)) return Failed("lone low surrogate");
        if (B_IsHighSurrogate(unit)) {
            char32_t low;
            if (text_.substr(at_, 2) != "\\u") return Failed("lone high surrogate");
            at_ += 2;
            if (!ReadHex(low)) return false;
            if (!B_IsLowSurrogate(low)) return Failed("lone high surrogate");
            unit = B_JoinSurrogates(unit, low);
        }
        text::AppendUtf8(out, unit);
        return true;
    }

    bool ReadEscape(std::string& out) {
        if (AtEnd()) return Failed("unterminated string");
        const char c = text_[at_++];
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': return ReadUnicodeEscape(out);
            default: return Failed("unknown escape");
        }
    }

    bool ReadString(std::string& out) {
        ++at_;
        for (;;) {
            if (AtEnd()) return Failed("unterminated string");
            const char c = text_[at_];
            if (c == '"') return ++at_, true;
            if (c == '\\') {
                ++at_;
                if (!ReadEscape(out)) return false;
                continue;
            }
            const std::optional<text::Decoded> decoded = text::DecodeUtf8(text_, at_);
            if (!decoded) return Failed("invalid UTF-8");
            if (decoded->codePoint < kFirstPrintable) return Failed("control character in a string");
            out.append(text_.substr(at_, decoded->length));
            at_ += decoded->length;
        }
    }

    size_t Digits() {
        const size_t start = at_;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9') ++at_;
        return at_ - start;
    }

    bool ReadNumber(Value& out) {
        const size_t start = at_;
        if (Peek() == '-') ++at_;
        if (Peek() == '0') {
            ++at_;
        } else if (Digits() == 0) {
            return Failed("unexpected character");
        }
        if (Peek() == '.') {
            ++at_;
            if (Digits() == 0) return Failed("digits must follow '.'");
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-') ++at_;
            if (Digits() == 0) return Failed("digits must follow the exponent");
        }
        double number = 0;
        const std::from_chars_result read = std::from_chars(text_.data() + start, text_.data() + at_, number);
        if (read.ec != std::errc() || !std::isfinite(number)) return Failed("number out of range");
        out = Value::Number(number);
        return true;
    }

    std::string_view text_;
    size_t at_ = 0;
    std::string error_;
};

void AppendEscapedUnit(std::string& out, char32_t unit) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(unit));
    out += escaped;
}

}  // namespace

Value Value::Boolean(bool value) {
    Value out;
    out.kind_ = Kind::Bool;
    out.boolean_ = value;
    return out;
}
Value Value::Number(double value) {
    Value out;
    out.kind_ = Kind::Number;
    out.number_ = value;
    return out;
}
Value Value::Text(std::string value) {
    Value out;
    out.kind_ = Kind::String;
    out.text_ = std::move(value);
    return out;
}
Value Value::EmptyArray() {
    Value out;
    out.kind_ = Kind::Array;
    return out;
}
Value Value::EmptyObject() {
    Value out;
    out.kind_ = Kind::Object;
    return out;
}

const Value& Value::operator[](std::string_view name) const {
    if (kind_ != Kind::Object) return kNull;
    for (const Member& member : members_) {
        if (member.first == name) return member.second;
    }
    return kNull;
}

const Value& Value::operator[](size_t index) const {
    return kind_ == Kind::Array && index < elements_.size() ? elements_[index] : kNull;
}

int64_t Value::AsInteger(int64_t fallback) const {
    if (kind_ != Kind::Number || std::trunc(number_) != number_) return fallback;
    if (std::fabs(number_) > kLargestExactInteger) return fallback;
    return static_cast<int64_t>(number_);
}

std::optional<Value> Parse(std::string_view text, std::string* error) {
    Reader reader(text);
    std::optional<Value> root = reader.Document();
    if (!root && error) *error = reader.Error();
    return root;
}

void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    for (size_t at = 0; at < text.size();) {
        const std::optional<text::Decoded> decoded = text::DecodeUtf8(text, at);
        if (!decoded) {
            text::AppendUtf8(out, text::kReplacement);
            ++at;
            continue;
        }
        const char32_t c = decoded->codePoint;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < kFirstPrintable || c == 0x2028 || c == 0x2029) {
            // The two line separators are valid JSON but end a line in older JavaScript, so scripts never see them.
            AppendEscapedUnit(out, c);
        } else {
            out.append(text.substr(at, decoded->length));
        }
        at += decoded->length;
    }
    out += '"';
}

void ObjectWriter::Name(std::string_view name) {
    if (out_.size() > 1) out_ += ',';
    AppendQuoted(out_, name);
    out_ += ':';
}

ObjectWriter& ObjectWriter::Text(std::string_view name, std::string_view value) {
    Name(name);
    AppendQuoted(out_, value);
    return *this;
}

ObjectWriter& ObjectWriter::Integer(std::string_view name, int64_t value) {
    Name(name);
    out_ += std::to_string(value);
    return *this;
}

ObjectWriter& ObjectWriter::Real(std::string_view name, double value) {
    Name(name);
    if (!std::isfinite(value)) value = 0;
    char number[32];
    const std::to_chars_result written = std::to_chars(number, number + sizeof number, value);
    out_.append(number, written.ptr);
    return *this;
}

ObjectWriter& ObjectWriter::Bool(std::string_view name, bool value) {
    Name(name);
    out_ += value ? "true" : "false";
    return *this;
}

ObjectWriter& ObjectWriter::Raw(std::string_view name, std::string_view json) {
    Name(name);
    out_ += json;
    return *this;
}

std::string ObjectWriter::Finish() {
    out_ += '}';
    return std::move(out_);
}

}  // namespace zarn::webrt::json
