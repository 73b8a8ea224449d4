#include "game/server/stats/json_writer.h"

#include <algorithm>
#include <utility>

#include "base/fixed_vector.h"
#include "base/text/format.h"
#include "base/text/text.h"

namespace {

constexpr size_t kSmallestCapacity = 8;
constexpr double kLargestNumber = 1.7e308;
constexpr size_t kMaxNumberText = 40;

/// The characters that have a short escape, and the letter of each.
constexpr std::string_view kShortEscaped = "\b\t\n\f\r\"\\";
constexpr std::string_view kEscapeLetters = "btnfr\"\\";

using MemberList = FixedVector<std::string_view, GameJsonWriter::kMaxMembers>;

/// Always leaves room for the terminator.
void Append(GameJsonWriter& writer, std::string_view text) {
    writer.failed |= text.size() >= writer.output.size() - writer.length;
    if (!writer.failed) writer.length += text.copy(writer.output.data() + writer.length, text.size());
}

bool IsValidKey(std::string_view key) {
    return !key.empty() && std::ranges::all_of(key, [](char c) { return B_IsLetter(c) || B_IsDigit(c) || c == '_'; });
}

void BeginMember(GameJsonWriter& writer, std::string_view key) {
    if (writer.open.empty()) {
        writer.failed |= writer.length != 0;
        return;
    }
    GameJsonWriter::Container& container = writer.open.back();
    writer.failed |= !container.memberStarts.push_back(writer.length);
    if (!container.isObject) return;
    writer.failed |= !IsValidKey(key);
    Append(writer, "\"");
    Append(writer, key);
    Append(writer, "\":");
}

void WriteLiteral(GameJsonWriter& writer, std::string_view key, std::string_view text) {
    BeginMember(writer, key);
    Append(writer, text);
}

void BeginContainer(GameJsonWriter& writer, std::string_view key, bool isObject) {
    BeginMember(writer, key);
    writer.failed |= !writer.open.push_back({isObject, writer.length});
}

std::string_view KeyOf(std::string_view member) { return member.substr(1, member.find('"', 1) - 1); }

void InsertByKey(MemberList& members, std::string_view member) {
    std::string_view* place = std::ranges::lower_bound(members, KeyOf(member), {}, KeyOf);
    if (place != members.end() && KeyOf(*place) == KeyOf(member)) {
        *place = member;
    } else {
        members.push_back(member);
        std::rotate(place, members.end() - 1, members.end());
    }
}

/// Moves the container's text to the scratch buffer, and lists its members there in their final order.
MemberList TakeMembers(GameJsonWriter& writer, const GameJsonWriter::Container& container) {
    std::copy(writer.output.begin() + container.start, writer.output.begin() + writer.length,
              writer.scratch.begin() + container.start);
    const std::string_view text(writer.scratch.data(), std::exchange(writer.length, container.start));
    const auto& starts = container.memberStarts;
    MemberList members;
    for (size_t i = 0; i < starts.size(); ++i) {
        const std::string_view member =
            text.substr(starts[i], (i + 1 < starts.size() ? starts[i + 1] : text.size()) - starts[i]);
        if (container.isObject) {
            InsertByKey(members, member);
        } else {
            members.push_back(member);
        }
    }
    return members;
}

}  // namespace

void G_JsonInit(GameJsonWriter& writer, std::span<char> output, std::span<char> scratch) {
    writer.output = output;
    writer.scratch = scratch;
    writer.length = 0;
    writer.failed = output.size() < kSmallestCapacity || scratch.size() < output.size();
    writer.open.clear();
}

const char* G_JsonFinish(GameJsonWriter& writer) {
    if (writer.failed || !writer.open.empty() || writer.length == 0) return nullptr;
    writer.output[writer.length] = '\0';
    return writer.output.data();
}

void G_JsonBeginObject(GameJsonWriter& writer, std::string_view key) { BeginContainer(writer, key, true); }

void G_JsonBeginArray(GameJsonWriter& writer, std::string_view key) { BeginContainer(writer, key, false); }

void G_JsonEnd(GameJsonWriter& writer) {
    writer.failed |= writer.open.empty();
    if (writer.failed) return;
    const bool isObject = writer.open.back().isObject;
    const size_t openLength = writer.length;
    const MemberList members = TakeMembers(writer, writer.open.back());
    writer.open.pop_back();
    // Room for the brackets, and for a separator after each member.
    writer.failed |= openLength + 2 + members.size() >= writer.output.size();

    Append(writer, isObject ? "{" : "[");
    for (const std::string_view& member : members) {
        if (&member != members.begin()) Append(writer, ",");
        Append(writer, member);
    }
    Append(writer, isObject ? "}" : "]");
}

void G_JsonString(GameJsonWriter& writer, std::string_view key, std::string_view text) {
    WriteLiteral(writer, key, "\"");
    for (const char c : text) {
        if (const size_t escape = kShortEscaped.find(c); escape != std::string_view::npos) {
            Append(writer, "\\");
            Append(writer, kEscapeLetters.substr(escape, 1));
        } else if (B_IsPrintable(c)) {
            Append(writer, {&c, 1});
        } else {
            Append(writer, B_FormatTemp("\\u%04x", static_cast<unsigned char>(c)));
        }
    }
    Append(writer, "\"");
}

void G_JsonInt(GameJsonWriter& writer, std::string_view key, int value) {
    WriteLiteral(writer, key, B_FormatTemp("%d", value));
}

void G_JsonBool(GameJsonWriter& writer, std::string_view key, bool value) {
    WriteLiteral(writer, key, value ? "true" : "false");
}

void G_JsonNull(GameJsonWriter& writer, std::string_view key) { WriteLiteral(writer, key, "null"); }

void G_JsonNumber(GameJsonWriter& writer, std::string_view key, double value) {
    char buffer[kMaxNumberText];
    B_Format(buffer, "%#.16g", value >= -kLargestNumber && value <= kLargestNumber ? value : 0);
    // With sixteen whole digits nothing follows the point, which JSON does not allow.
    if (std::string_view(buffer).ends_with('.')) B_strcat(buffer, "0");
    const std::string_view text = buffer;
    const bool hasExponent = text.find('e') != std::string_view::npos;
    // One of the trailing zeros stays.
    WriteLiteral(writer, key, hasExponent ? text : text.substr(0, text.find_last_not_of('0') + 2));
}
