/*
 * Keeps the directories of paks between runs and answers from them while a pak's size and times
 * stay the same. Parse replaces the list with the contents of a cache file, Get looks a pak up or
 * loads and appends it, and TakeChanged drops outdated records and tells whether writing
 * Serialize's bytes is worthwhile. The file holds a mark, a checksum of everything after the
 * header, and then the paks without tags or lengths, so WritePak and ReadPak must keep the same
 * order of fields.
 */
#include "engine/common/files/pak/pak_cache.h"

#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <optional>
#include <utility>

#include "base/bytes/byte_writer.h"
#include "engine/common/files/paths.h"
#include "engine/common/util/names.h"
#include "engine/platform/system.h"

namespace {

constexpr uint32_t kCacheMark = B_FourCC("ZPC1");
constexpr size_t kCrcOffset = 4;
constexpr size_t kHeaderSize = 8;
/// File times are coarse: a pak younger than this could still change without its stamp showing it.
constexpr int64_t kSettleSeconds = 2;

uint32_t CrcOf(ByteSpan bytes) { return static_cast<uint32_t>(crc32_z(0, bytes.data(), bytes.size())); }

std::optional<FileStamp> StampOf(const std::string& systemPath) {
    FileStamp stamp{};
    if (!Sys_FileSizeAndTimes(systemPath.c_str(), &stamp.size, &stamp.modified, &stamp.created)) return std::nullopt;
    return stamp;
}

void WriteText(ByteWriter& out, std::string_view text) {
    out.U32(static_cast<uint32_t>(text.size()));
    out.Text(text);
}

std::string ReadText(ByteReader& in) { return std::string(AsText(in.Bytes(in.U32()))); }

void WritePak(ByteWriter& out, const PakRecord& pak) {
    WriteText(out, pak.systemPath);
    out.U32(pak.stamp.size);
    out.U64(static_cast<uint64_t>(pak.stamp.modified));
    out.U64(static_cast<uint64_t>(pak.stamp.created));
    out.Bytes(pak.digest);
    out.U32(static_cast<uint32_t>(pak.entries.size()));
    for (const ZipEntry& entry : pak.entries) {
        WriteText(out, entry.name);
        for (const uint32_t field : {entry.headerOffset, entry.packedSize, entry.size, entry.crc}) out.U32(field);
        out.U8(entry.deflated);
    }
}

std::shared_ptr<PakRecord> ReadPak(ByteReader& in) {
    auto pak = std::make_shared<PakRecord>();
    pak->systemPath = ReadText(in);
    // Braces evaluate their values from left to right, so these reads follow the order of
    // WritePak. The entry below relies on the same rule.
    pak->stamp = {in.U32(), static_cast<int64_t>(in.U64()), static_cast<int64_t>(in.U64())};
    for (uint8_t& byte : pak->digest) byte = in.U8();
    for (uint32_t left = in.U32(); left > 0 && in.Ok(); --left) {
        ZipEntry entry{ReadText(in), in.U32(), in.U32(), in.U32(), in.U32(), in.U8() != 0};
        const bool inOrder = pak->entries.empty() || NoCaseLess()(pak->entries.back().name, entry.name);
        // The comparison is strict, so it refuses repeats as well as a wrong order: "A.cfg" after
        // "a.cfg" fails.
        if (!inOrder || !FS_IsSafePath(entry.name) || !Zip_EntryIsPlausible(entry, pak->stamp.size)) in.Fail();
        pak->entries.push_back(std::move(entry));
    }
    return pak;
}

}  // namespace

void PakCache::Parse(ByteSpan file) {
    paks_.clear();
    ByteReader in(file);
    const uint32_t mark = in.U32();
    const uint32_t crc = in.U32();
    // The test of the reader has to come first: only if both words could be read are there 8 bytes
    // for subspan to skip.
    if (!in.Ok() || mark != kCacheMark || crc != CrcOf(file.subspan(kHeaderSize))) return;
    while (!in.AtEnd()) paks_.push_back(ReadPak(in));
    // One bad pak discards them all, and Get then loads each again when it is asked for.
    if (!in.Ok()) paks_.clear();
}

std::vector<uint8_t> PakCache::Serialize() const {
    ByteWriter out;
    out.U32(kCacheMark);
    out.U32(0);
    for (const auto& pak : paks_) WritePak(out, *pak);
    out.PatchU32(kCrcOffset, CrcOf(out.Data().subspan(kHeaderSize)));
    return out.Take();
}

std::shared_ptr<const PakRecord> PakCache::Get(const std::string& systemPath) {
    const FileStamp stamp = StampOf(systemPath).value_or(FileStamp{});
    for (const auto& pak : paks_) {
        if (pak->systemPath == systemPath && pak->stamp == stamp) return pak;
    }
    const std::shared_ptr<const PakRecord> pak = PakRecord::Load(systemPath, stamp);
    // The later of the two times counts. A pak modified at 100 and created at 105 is returned but
    // not kept at 106, and kept from 107 on. A time in the future gives a negative age and is not
    // kept either.
    if (pak && std::time(nullptr) - std::max(stamp.modified, stamp.created) >= kSettleSeconds) {
        paks_.push_back(pak);
        changed_ = true;
    }
    return pak;
}

bool PakCache::TakeChanged() {
    // An empty optional differs from every stamp, so a pak that is gone is dropped just like one
    // that changed.
    const size_t gone = std::erase_if(paks_, [](const auto& pak) { return StampOf(pak->systemPath) != pak->stamp; });
    return std::exchange(changed_, false) || gone > 0;
}
