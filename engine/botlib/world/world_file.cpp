/*
 * Moves the area tables between disk and the world. Reading empties the world, accepts the header
 * only if its identifier, version and map checksum suit, copies the lumps into their tables, and
 * has AAS_CheckWorld test the result. The loaded flag is set last, so code that asks
 * AAS_WorldLoaded does not meet tables that are half read or unchecked.
 */
#include "engine/botlib/world/world_file.h"

#include "base/text/numbers.h"
#include "engine/botlib/support/file.h"
#include "engine/botlib/support/host.h"
#include "engine/botlib/support/variables.h"
#include "engine/botlib/world/world.h"
#include "engine/botlib/world/world_checks.h"

namespace {

BotLibError ReadHeader(BotFile& file, const char* path, AasFileHeader& header) {
    AasHeaderBytes bytes{};
    const bool whole = file.Read(bytes.data(), sizeof(header));
    // Runs even after a short read: the buffer starts zeroed, and the next test turns the file
    // down.
    header = AAS_DecodeHeader(bytes);
    if (!whole || header.identifier != kAreaFileIdentifier) {
        AAS_ReportWorldError("%s is not an AAS file\n", path);
        return kBotLibNotAnAreaFile;
    }
    if (header.version != kAreaFileVersion && header.version != kAreaFilePlainVersion) {
        AAS_ReportWorldError("aas file %s is version %i, not %i\n", path, header.version, kAreaFileVersion);
        return kBotLibWrongAreaFile;
    }
    if (header.mapChecksum != B_TextToInt(BotLib_VarGetText("sv_mapChecksum"))) {
        AAS_ReportWorldError("aas file %s is out of date\n", path);
        return kBotLibWrongAreaFile;
    }
    return kBotLibOk;
}

/// Reads the lumps that follow the header.
class LumpReader {
public:
    explicit LumpReader(BotFile& file) : file_(file) {}

    template <typename Record>
    bool Read(AasLump lump, BotArray<Record>& table) {
        if (lump.length == 0) return true;
        // MoveTo comes first because it settles that the offset lies within the file, so the
        // subtraction cannot overflow. In a file of 1000 bytes, a lump at 900 may hold at most
        // 100.
        if (!MoveTo(lump.offset) || lump.length < 0 || lump.length > file_.Length() - lump.offset) return false;
        // The file's own bytes only pass through, so they stay off the hunk.
        BotVector<uint8_t> bytes(static_cast<size_t>(lump.length));
        if (!file_.Read(bytes.data(), lump.length)) return false;
        position_ += lump.length;

        // Rounds down, so bytes at the end that do not fill a record make none.
        table = BotArray<Record>::FromHunk(static_cast<int>(bytes.size() / sizeof(Record)));
        ByteReader reader(bytes);
        AAS_ReadRecords(reader, table.Slice(0, table.size()));
        return reader.Ok();
    }

private:
    bool MoveTo(int offset) {
        // Lumps that follow one another need no seek, because position_ moves on with each read.
        if (offset == position_) return true;
        BotLib_Warning("AAS file not sequentially read\n");
        position_ = offset;
        if (B_InRange(offset, file_.Length()) && file_.Seek(offset)) return true;
        AAS_ReportWorldError("can't seek to aas lump\n");
        return false;
    }

    BotFile& file_;
    int position_ = sizeof(AasFileHeader);
};

}  // namespace

BotLibError AAS_ReadAreaFile(const char* path) {
    BotLib_Message("trying to load %s\n", path);
    AAS_FreeWorldData();
    BotFile file(path, BotFile::Access::kRead);
    if (!file.IsOpen()) {
        AAS_ReportWorldError("can't open %s\n", path);
        return kBotLibCannotOpenAreaFile;
    }
    AasFileHeader header;
    if (const BotLibError error = ReadHeader(file, path, header)) return error;

    LumpReader lumps(file);
    const bool read =
        AAS_ForEachLump(*aasWorld, [&](size_t lump, auto& table) { return lumps.Read(header.lumps[lump], table); });
    // The tables are checked only when the lumps were read; otherwise the message names the lumps.
    // A null fault means success.
    if (const char* const fault = read ? AAS_CheckWorld(*aasWorld) : "lumps") {
        AAS_ReportWorldError("aas file %s has damaged %s\n", path, fault);
        AAS_FreeWorldData();
        return kBotLibCannotReadAreaLump;
    }
    aasWorld->mapChecksum = header.mapChecksum;
    aasWorld->loaded = true;
    return kBotLibOk;
}

bool AAS_WriteAreaFile(const char* path) {
    BotLib_Message("writing %s\n", path);
    BotFile file(path, BotFile::Access::kWrite);
    if (!file.IsOpen()) {
        BotLib_Error("error opening %s\n", path);
        return false;
    }
    // The checksum kept from loading goes back into the header, where ReadHeader will compare it
    // with the map's.
    return file.Write(AAS_EncodeAreaFile(*aasWorld, kAreaFileVersion, aasWorld->mapChecksum));
}
