#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>

/// Zeroed memory that lasts until the level ends. A size that the engine cannot give is a drop error.
void* R_HunkBytes(size_t count, size_t size);

/// Records on the hunk, with their default values. No destructor is ever run.
template <typename Record>
std::span<Record> R_HunkArray(size_t count) {
    static_assert(std::is_trivially_destructible_v<Record>);
    if (count == 0) return {};
    auto* records = static_cast<Record*>(R_HunkBytes(count, sizeof(Record)));
    for (size_t i = 0; i < count; ++i) new (records + i) Record;
    return {records, count};
}

template <typename Record>
Record& R_HunkNew() {
    return R_HunkArray<Record>(1)[0];
}

/// A copy on the hunk of a span, vector or array.
template <typename Range>
auto R_HunkCopy(const Range& source) {
    const auto copy = R_HunkArray<std::remove_cv_t<typename Range::value_type>>(source.size());
    for (size_t i = 0; i < copy.size(); ++i) copy[i] = source[i];
    return copy;
}

/// A terminated copy on the hunk.
inline const char* R_HunkText(std::string_view text) {
    auto* copy = static_cast<char*>(R_HunkBytes(text.size() + 1, 1));
    text.copy(copy, text.size());
    return copy;
}

/// Working memory from the hunk for the length of a scope. Its contents are not initialised.
class TempBlock {
public:
    explicit TempBlock(size_t size);
    TempBlock(const TempBlock&) = delete;
    TempBlock& operator=(const TempBlock&) = delete;
    ~TempBlock();

    std::span<uint8_t> Bytes() const { return bytes_; }
    template <typename Record>
    std::span<Record> As() const {
        return {reinterpret_cast<Record*>(bytes_.data()), bytes_.size() / sizeof(Record)};
    }

private:
    std::span<uint8_t> bytes_;
};
