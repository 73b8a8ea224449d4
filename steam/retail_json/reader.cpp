/*
 * Turns a JSON value in the retail game module's memory into JSON text, copying each piece through
 * ForeignMemory and checking it before use. readRetailJsonValue reads the top value and passes it
 * to jsonWriteValue, which comes back to itself through the containers and their entries, while
 * jsonNextNode finds the order of the entries. The output position and the path of open containers
 * are shared by all levels, so one writer serves one conversion. A false from any step ends the
 * conversion, and the output is then emptied.
 */
#include "steam/retail_json/reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "abi/steam/codes.h"
#include "steam/common/utf8.h"
#include "steam/retail_json/layout.h"

namespace zarn::steam {

namespace {

using namespace retail;

constexpr uintptr_t kPointerAlignment = 4;

// The top value is at depth 0, so a value at depth 32 is written and one at 33 is refused.
constexpr int kMaxDepth = 32;
constexpr uint32_t kMaxEntries = 0x8000;
constexpr size_t kMaxTextLength = 0x8000;
// Gaps in an array are written as nulls, so this also bounds its written length, to 32768 items.
constexpr uint32_t kMaxArrayIndex = 0x7FFF;
/// The most steps of one walk from a node to the next.
constexpr int kMaxWalkSteps = 0x8000;
/// The most key words that an object entry may carry.
constexpr uint32_t kMaxObjectKeyWord = 2;
constexpr size_t kTextChunk = 256;
// 17 significant digits let any double be read back unchanged; 0.1 becomes 0.10000000000000001.
constexpr int kDoublePrecision = 17;

/// The characters that a JSON text writes as a backslash and one more character.
struct ShortEscape {
    char byte;
    std::string_view text;
};
constexpr ShortEscape kShortEscapes[] = {
    {'\b', "\\b"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\f', "\\f"}, {'\r', "\\r"}, {'"', "\\\""}, {'\\', "\\\\"},
};
/// Other bytes below this are written as a six-character escape.
constexpr uint8_t kFirstUnescaped = 0x20;

// Copies the bytes out, so the offset needs no alignment. The bytes are taken in the host's order,
// which must be little-endian like the module's.
template <typename Number>
Number Field(const uint8_t* bytes, size_t offset) {
    Number number;
    std::memcpy(&number, bytes + offset, sizeof(number));
    return number;
}

// A local copy of a value. The payload is 8 bytes wide, but a text or container uses only the low
// 4 as its address.
struct Value {
    std::array<uint8_t, kValueSize> bytes;

    uint64_t Payload() const { return Field<uint64_t>(bytes.data(), 0); }
    uintptr_t Pointer() const { return Field<uint32_t>(bytes.data(), 0); }
    uint8_t Tag() const { return bytes[kValueTagOffset]; }
};

// A local copy of a tree node, so a check and the use after it see the same bytes even if the
// module changes them meanwhile. Its links are addresses in the module's memory, to be followed
// only through ReadNode.
struct Node {
    std::array<uint8_t, kNodeSize> bytes;

    uintptr_t Left() const { return Field<uint32_t>(bytes.data(), kNodeLeftOffset); }
    uintptr_t Parent() const { return Field<uint32_t>(bytes.data(), kNodeParentOffset); }
    uintptr_t Right() const { return Field<uint32_t>(bytes.data(), kNodeRightOffset); }
    uintptr_t KeyText() const { return Field<uint32_t>(bytes.data(), kNodeKeyTextOffset); }
    uint32_t KeyWord() const { return Field<uint32_t>(bytes.data(), kNodeKeyWordOffset); }
    Value Entry() const {
        Value value;
        std::memcpy(value.bytes.data(), bytes.data() + kNodeValueOffset, kValueSize);
        return value;
    }
    // The raw byte and not a bool, so that callers can insist on exactly 0 or 1 and refuse
    // anything else as damage.
    uint8_t Nil() const { return bytes[kNodeNilOffset]; }
};

class RetailJsonWriter {
public:
    // The capacity must not be 0, or the subtraction wraps; readRetailJsonValue demands at least
    // 2.
    RetailJsonWriter(ForeignMemory& memory, char* out, uint32_t capacity)
        : memory_(memory), out_(out), capacity_(capacity), textLimit_(std::min<size_t>(capacity - 1, kMaxTextLength)) {}

    bool ReadValue(uintptr_t address, Value& value) { return ReadBlock(address, value.bytes); }
    bool jsonWriteValue(const Value& value, int depth);

    uint32_t Length() const { return length_; }
    bool Overflowed() const { return overflow_; }

private:
    template <size_t Size>
    bool ReadBlock(uintptr_t address, std::array<uint8_t, Size>& bytes) {
        if (address == 0 || address % kPointerAlignment != 0) return false;
        // The last byte of the block must not wrap past the top of the address space: with 32-bit
        // addresses, a 16-byte block may start no higher than 0xFFFFFFF0.
        if (address > std::numeric_limits<uintptr_t>::max() - (Size - 1)) return false;
        return memory_.Read(address, bytes.data(), Size) == Size;
    }
    bool ReadNode(uintptr_t address, Node& node) { return ReadBlock(address, node.bytes); }

    bool Append(std::string_view text);
    bool jsonReadRemoteString(uintptr_t pointer, size_t limit, std::string& text);
    bool jsonWriteDouble(double number);
    bool AppendEscaped(char c);
    bool jsonWriteString(std::string_view bytes);
    bool jsonWriteContainer(uintptr_t address, bool isObject, int depth);
    bool jsonWriteContainerItems(uintptr_t address, bool isObject, int depth);
    bool WriteObjectEntry(const Node& node, bool first, std::string& previousKey, int depth);
    bool WriteArrayEntry(const Node& node, uint32_t& nextIndex, int depth);
    bool jsonNextNode(uintptr_t current, const Node& node, uintptr_t head, uintptr_t& next);

    ForeignMemory& memory_;
    char* out_;
    uint32_t capacity_;
    uint32_t length_ = 0;
    bool overflow_ = false;
    size_t textLimit_;
    uint32_t entriesWritten_ = 0;
    /// The containers on the way down to the one being written: a container inside itself is a cycle.
    std::vector<uintptr_t> path_;
};

bool RetailJsonWriter::Append(std::string_view text) {
    // One byte is kept for the terminator, so length_ stays below capacity_ and this cannot wrap.
    // With capacity 8 and length 5 there is room for 2.
    const size_t room = capacity_ - length_ - 1;
    if (text.size() > room) {
        overflow_ = true;
        return false;
    }
    std::memcpy(out_ + length_, text.data(), text.size());
    length_ += static_cast<uint32_t>(text.size());
    out_[length_] = '\0';
    return true;
}

// Reads a zero-terminated text in chunks. The terminator must lie within the limit, so the longest
// text accepted is one byte shorter than it.
bool RetailJsonWriter::jsonReadRemoteString(uintptr_t pointer, size_t limit, std::string& text) {
    text.clear();
    if (pointer == 0 || limit == 0) return false;
    limit = std::min(limit, kMaxTextLength);
    while (text.size() < limit) {
        if (pointer > std::numeric_limits<uintptr_t>::max() - text.size()) return false;
        const uintptr_t address = pointer + text.size();
        // Asked again for each chunk, because a text may run on into a region with another state.
        const std::optional<MemoryRegion> region = memory_.Query(address);
        if (!region || !region->committed || region->guard || region->noAccess) return false;
        if (region->base > std::numeric_limits<uintptr_t>::max() - region->size) return false;
        const uintptr_t end = region->base + region->size;
        // Ensures that the subtraction below is positive and that each pass reads at least one
        // byte.
        if (end <= address) return false;

        // A read stops at the end of its region: 40 bytes before the end, 40 are read and the next
        // pass queries the region after.
        const size_t count = std::min({static_cast<size_t>(end - address), limit - text.size(), kTextChunk});
        std::array<char, kTextChunk> chunk{};
        if (memory_.Read(address, chunk.data(), count) != count) return false;
        const size_t used = std::find(chunk.begin(), chunk.begin() + count, '\0') - chunk.begin();
        text.append(chunk.data(), used);
        // Checked only on the whole text, since a chunk may end in the middle of a multi-byte
        // character.
        if (used < count) return isValidUtf8(text);
    }
    return false;
}

bool RetailJsonWriter::jsonWriteDouble(double number) {
    // JSON has no way to write infinity or NaN.
    if (!std::isfinite(number)) return false;
    // General notation with 17 digits: fixed for exponents from -4 to 16, trailing zeros and a bare point dropped.
    char text[32];
    // The longest results, such as -2.2250738585072014e-308, take 24 characters and a terminator.
    std::snprintf(text, sizeof(text), "%.*g", kDoublePrecision, number);
    return Append(text);
}

bool RetailJsonWriter::AppendEscaped(char c) {
    for (const ShortEscape& escape : kShortEscapes)
        if (escape.byte == c) return Append(escape.text);
    const uint8_t byte = static_cast<uint8_t>(c);
    // Bytes from 0x80 up pass unchanged, as parts of characters that jsonWriteString has already
    // checked.
    if (byte >= kFirstUnescaped) return Append(std::string_view(&c, 1));
    char code[sizeof("\\u0000")];
    std::snprintf(code, sizeof(code), "\\u%04x", byte);
    return Append(code);
}

bool RetailJsonWriter::jsonWriteString(std::string_view bytes) {
    if (!isValidUtf8(bytes) || !Append("\"")) return false;
    for (const char c : bytes)
        if (!AppendEscaped(c)) return false;
    return Append("\"");
}

bool RetailJsonWriter::jsonWriteValue(const Value& value, int depth) {
    // Refusing tags above kObject leaves only arrays and objects for the default case below.
    if (depth > kMaxDepth || value.Tag() > kObject) return false;
    // The longest number, -9223372036854775808, takes 20 characters and a terminator.
    char number[24];
    switch (value.Tag()) {
        case kNull: return Append("null");
        case kSigned:
            std::snprintf(number, sizeof(number), "%" PRId64, static_cast<int64_t>(value.Payload()));
            return Append(number);
        case kUnsigned: std::snprintf(number, sizeof(number), "%" PRIu64, value.Payload()); return Append(number);
        case kDouble: return jsonWriteDouble(std::bit_cast<double>(value.Payload()));
        case kText: {
            std::string text;
            return jsonReadRemoteString(value.Pointer(), textLimit_, text) && jsonWriteString(text);
        }
        case kBoolean: {
            // Only the first payload byte counts, and a value other than 0 or 1 is taken as
            // damage.
            const uint8_t flag = value.bytes[0];
            if (flag > 1) return false;
            return Append(flag ? "true" : "false");
        }
        default: return jsonWriteContainer(value.Pointer(), value.Tag() == kObject, depth);
    }
}

bool RetailJsonWriter::jsonWriteContainer(uintptr_t address, bool isObject, int depth) {
    // The path holds only the containers still open, so one that appears twice side by side is
    // written twice, while one inside itself is refused.
    if (address == 0 || std::ranges::find(path_, address) != path_.end()) return false;
    path_.push_back(address);
    const bool written = jsonWriteContainerItems(address, isObject, depth);
    // Removed on failure too, so the path always matches the containers still open.
    path_.pop_back();
    return written;
}

bool RetailJsonWriter::WriteObjectEntry(const Node& node, bool first, std::string& previousKey, int depth) {
    if (node.KeyWord() > kMaxObjectKeyWord || node.KeyText() == 0) return false;
    std::string key;
    if (!jsonReadRemoteString(node.KeyText(), textLimit_, key)) return false;
    // Strict order also rules out duplicates: after "a", "b" passes and a second "a" fails.
    if (!first) {
        // Keys ascend, compared as unsigned bytes.
        if (key.compare(previousKey) <= 0 || !Append(",")) return false;
    }
    previousKey = key;
    return jsonWriteString(key) && Append(":") && jsonWriteValue(node.Entry(), depth + 1);
}

bool RetailJsonWriter::WriteArrayEntry(const Node& node, uint32_t& nextIndex, int depth) {
    const uint32_t index = node.KeyWord();
    if (node.KeyText() != 0 || index < nextIndex || index > kMaxArrayIndex) return false;
    // Fills the gap before this entry: with nextIndex 1 and index 3, it writes ",null,null" for
    // items 1 and 2, and the comma for item 3 follows below.
    for (uint32_t missing = nextIndex; missing < index; ++missing)
        if ((missing != 0 && !Append(",")) || !Append("null")) return false;
    if (index != 0 && !Append(",")) return false;
    nextIndex = index + 1;
    return jsonWriteValue(node.Entry(), depth + 1);
}

bool RetailJsonWriter::jsonWriteContainerItems(uintptr_t address, bool isObject, int depth) {
    std::array<uint8_t, kContainerSize> container;
    if (!ReadBlock(address, container)) return false;
    const uintptr_t head = Field<uint32_t>(container.data(), kContainerHeadOffset);
    const uint32_t count = Field<uint32_t>(container.data(), kContainerCountOffset);
    Node headNode;
    if (!ReadNode(head, headNode) || headNode.Nil() != 1 || count > kMaxEntries - entriesWritten_) return false;
    if (!Append(isObject ? "{" : "[")) return false;
    const char* const close = isObject ? "}" : "]";

    // In an empty tree all three links of the head point back to the head. The count and the links
    // must agree, both when empty and when not.
    const bool emptyLinks = headNode.Left() == head && headNode.Parent() == head && headNode.Right() == head;
    if (count == 0) return emptyLinks && Append(close);
    if (headNode.Left() == head || headNode.Parent() == head || headNode.Right() == head) return false;

    std::unordered_set<uintptr_t> visited;
    visited.reserve(count);
    std::string previousKey;
    uint32_t nextIndex = 0;
    // The head's left link leads to the first entry in order, and the walk goes on from there.
    uintptr_t current = headNode.Left();
    for (uint32_t entry = 0; entry < count; ++entry) {
        // Reaching the head early means that the count is too large; meeting a node again means
        // that the links form a loop.
        if (current == head || !visited.insert(current).second) return false;
        Node node;
        if (!ReadNode(current, node) || node.Nil() != 0) return false;
        ++entriesWritten_;
        const bool written =
            isObject ? WriteObjectEntry(node, entry == 0, previousKey, depth) : WriteArrayEntry(node, nextIndex, depth);
        // jsonNextNode takes its first argument by value, so it can store the next address in the
        // same variable.
        if (!written || !jsonNextNode(current, node, head, current)) return false;
    }
    // After the last entry the walk must be back at the head; otherwise the tree holds more nodes
    // than its count says.
    return current == head && visited.size() == count && Append(close);
}

// Finds the in-order successor and checks the links both ways. With root B, left child A and right
// child C, it goes from A up to B, from B down to C, and from C up past B to the head, which ends
// the walk.
bool RetailJsonWriter::jsonNextNode(uintptr_t current, const Node& node, uintptr_t head, uintptr_t& next) {
    Node right;
    if (!ReadNode(node.Right(), right)) return false;

    // There is no right child, so climb until the step up comes from a left child; that parent is
    // next. A missing child must point to this tree's own head.
    if (right.Nil() != 0) {
        if (node.Right() != head || right.Nil() != 1) return false;
        uintptr_t child = current;
        uintptr_t parent = node.Parent();
        for (int step = 0; step < kMaxWalkSteps; ++step) {
            Node above;
            if (!ReadNode(parent, above)) return false;
            // The climb passed the root without coming from a left child, so the current node was
            // the last.
            if (above.Nil() == 1) {
                if (parent != head) return false;
                next = head;
                return true;
            }
            if (above.Left() == child) {
                next = parent;
                return true;
            }
            // A parent that links to the child on neither side is damaged.
            if (above.Right() != child) return false;
            child = parent;
            parent = above.Parent();
        }
        // The step limit ends a climb through parent links that form a loop.
        return false;
    }

    // There is a right child, so the next entry is the leftmost node below it. Each child must
    // name its parent on the way down.
    if (right.Parent() != current) return false;
    uintptr_t aboveAddress = node.Right();
    Node above = right;
    for (int step = 0; step < kMaxWalkSteps; ++step) {
        Node left;
        if (!ReadNode(above.Left(), left)) return false;
        if (left.Nil() == 1) {
            if (above.Left() != head) return false;
            next = aboveAddress;
            return true;
        }
        if (left.Parent() != aboveAddress) return false;
        aboveAddress = above.Left();
        above = left;
    }
    return false;
}

}  // namespace

int32_t readRetailJsonValue(ForeignMemory& memory, uintptr_t value, char* out, uint32_t capacity, uint32_t* outLength) {
    if (outLength) *outLength = 0;
    if (out && capacity) *out = '\0';
    // The smallest buffer accepted holds one character and the terminator.
    if (value == 0 || value % kPointerAlignment != 0 || !out || capacity < 2 || !outLength)
        return ZARN_STEAM_BAD_ARGUMENT;
    try {
        RetailJsonWriter writer(memory, out, capacity);
        Value top;
        if (writer.ReadValue(value, top) && writer.jsonWriteValue(top, 0)) {
            *outLength = writer.Length();
            return ZARN_STEAM_OK;
        }
        *out = '\0';
        // Running out of room while appending is told apart from memory or a structure that could
        // not be read.
        return writer.Overflowed() ? ZARN_STEAM_BUFFER_TOO_SMALL : ZARN_STEAM_FAILED;
    } catch (const std::bad_alloc&) {
        *out = '\0';
        // The texts, the path and the visited set allocate; running out of memory is reported as a
        // failure, so the exception does not reach the caller.
        return ZARN_STEAM_FAILED;
    }
}

}  // namespace zarn::steam
