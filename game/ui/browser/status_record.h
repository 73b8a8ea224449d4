#pragma once

#include <span>
#include <string_view>

#include "abi/common/limits.h"
#include "base/fixed_vector.h"

/// Holds an IPv6 address with its port.
constexpr size_t kServerAddressSize = 64;

/// A server's status reply as the lines of a table: first its settings, then its players.
class ServerStatusRecord {
public:
    enum Column { kKey, kScore, kPing, kValue, kColumnCount };
    /// A player's line has its number as the key and its quoted name as the value.
    using Line = std::array<std::string_view, kColumnCount>;

    ServerStatusRecord() = default;
    /// The lines point into the record.
    ServerStatusRecord(const ServerStatusRecord&) = delete;

    /// The reply is an info string, an empty key, and a line "score ping name" for each player.
    void Parse(std::string_view address, std::string_view reply);
    void Clear();

    std::span<const Line> Lines() const { return lines_; }
    std::span<const Line> PlayerLines() const { return Lines().subspan(firstPlayer_); }

private:
    static constexpr size_t kMaxLines = 128;

    void TakeSettings(std::string_view& rest);
    void PutWellKnownSettingsFirst();
    void TakePlayers(std::string_view rest);

    FixedVector<Line, kMaxLines> lines_;
    size_t firstPlayer_ = 0;
    char address_[kServerAddressSize] = "";
    char text_[kMaxStringChars] = "";
    char numbers_[kMaxLines][4] = {};
};
