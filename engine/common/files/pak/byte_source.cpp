/*
 * Presents a file on disk as a ByteSource that owns its stream and closes it when destroyed.
 */
#include "engine/common/files/pak/byte_source.h"

#include "engine/platform/system.h"

namespace {

class DiskFile final : public ByteSource {
public:
    DiskFile(std::FILE* file, uint32_t size) : file_(file), size_(size) {}
    DiskFile(const DiskFile&) = delete;
    DiskFile& operator=(const DiskFile&) = delete;
    ~DiskFile() override { std::fclose(file_); }

    uint32_t Size() const override { return size_; }
    uint32_t Position() const override { return static_cast<uint32_t>(std::ftell(file_)); }
    bool Seek(uint32_t position) override {
        // The size is below 2 GiB, so the position also fits a `long` of 32 bits.
        return position <= size_ && std::fseek(file_, static_cast<long>(position), SEEK_SET) == 0;
    }
    size_t Read(std::span<uint8_t> out) override {
        return out.empty() ? 0 : std::fread(out.data(), 1, out.size(), file_);
    }

private:
    std::FILE* file_;
    uint32_t size_;
};

}  // namespace

std::unique_ptr<ByteSource> FS_OpenDiskFile(const char* systemPath) {
    std::FILE* file = Sys_OpenFileChecked(systemPath, "rb");
    if (!file) return nullptr;
    const int64_t size = Sys_OpenFileSize(file);
    // Made before the size is checked, so that a refusal below also closes the file. The converted
    // size is not used in that case.
    auto source = std::make_unique<DiskFile>(file, static_cast<uint32_t>(size));
    if (size < 0 || size >= INT32_MAX) return nullptr;
    return source;
}
