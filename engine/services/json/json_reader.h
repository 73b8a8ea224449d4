#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/json/json_cursor.h"
#include "engine/services/json/json_value.h"

/// Reads one document into a tree, or says in words what is wrong with it. Comments are accepted and trailing commas
/// are not. Open containers are kept on a stack of its own, so no nesting can exhaust the call stack.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : cursor_{text} {}

    /// Text after the root value is not looked at. After a failure `root` is of no use.
    bool ParseDocument(JsonValue& root);
    /// The first fault; empty while there is none.
    std::string_view Error() const { return error_; }

private:
    /// What was last read in a container that is still open.
    enum class After { kOpening, kComma, kItem };

    struct OpenContainer {
        JsonValue* value;
        After after;
    };

    bool Fail(std::string_view message);
    bool SkipWhitespaceAndComments();

    bool ContinueObject();
    bool ContinueArray();
    bool ParseSeparator(std::string_view closer, std::string_view complaint);
    bool TakeCloser(std::string_view closer);
    bool ParseMember(JsonValue& object);

    bool ParseValue(JsonValue& value);
    bool Open(JsonValue& value, JsonValueType type);
    bool ExpectLiteral(std::string_view literal);
    bool ParseString(std::string& text);
    bool ParseEscape(std::string& text);
    bool ParseUnicodeEscape(std::string& text);
    bool ParseNumber(JsonValue& value);

    JsonCursor cursor_;
    std::vector<OpenContainer> open_;
    std::string_view error_;
};
