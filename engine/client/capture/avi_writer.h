#pragma once

#include <string>

#include "abi/common/files.h"
#include "engine/client/capture/avi_format.h"

/// Writes one AVI file, or one AVI stream into a pipe. A failed write is remembered, and Ok() tells of it.
class AviWriter {
public:
    /// Takes the handle over. An indexed format needs a file of that name.
    AviWriter(FileHandle output, std::string name, const AviFormat& format);
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;
    ~AviWriter();

    /// Whether a chunk of this size still fits below the format's limit of 4 GiB.
    bool HasRoomFor(size_t size) const;
    /// `code` is kAviVideoChunk or kAviAudioChunk.
    void WriteChunk(uint32_t code, ByteSpan body);
    /// Adds the index, corrects the header and closes the output.
    void Finish();

    /// False when an indexed format had no side file for its index: then nothing was written.
    bool Opened() const { return opened_; }
    bool Ok() const { return ok_; }
    const std::string& Name() const { return name_; }
    const AviTotals& Totals() const { return totals_; }

private:
    void Write(FileHandle handle, ByteSpan bytes);
    void WriteWords(FileHandle handle, std::initializer_list<uint32_t> words);
    void Close(FileHandle& handle);
    void AppendIndex();
    std::string IndexName() const { return name_ + ".index.dat"; }

    FileHandle output_;
    FileHandle index_ = kNoFile;  ///< The entries wait in a file of their own until the end.
    std::string name_;
    AviFormat format_;
    AviTotals totals_ = {};
    size_t headerSize_ = 0;
    bool opened_ = true;
    bool ok_ = true;
};
