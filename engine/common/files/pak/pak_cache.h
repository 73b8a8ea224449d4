#pragma once

#include "base/bytes/byte_reader.h"
#include "engine/common/files/pak/pak.h"

/// The tables of contents of the paks seen before, so that a start or a restart need not open each pak.
class PakCache {
public:
    /// Takes in a cache file. One that is damaged or of another version counts as empty.
    void Parse(ByteSpan file);
    std::vector<uint8_t> Serialize() const;

    /// The pak as it is on disk now; null when it cannot be used.
    std::shared_ptr<const PakRecord> Get(const std::string& systemPath);
    /// Whether the cache file is out of date. Forgets the paks that are gone.
    bool TakeChanged();

private:
    std::vector<std::shared_ptr<const PakRecord>> paks_;
    bool changed_ = false;
};
