/*
 * Fills a list with the info strings of a main file and then of the files in "scripts" that have
 * the given extension. The list is emptied first, so a second load replaces its entries instead of
 * adding to them. A file that cannot be read is skipped, and the others still load.
 */
#include "game/ui/content/info_files.h"

#include <cstring>

#include "base/text/format.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "game/menu/pools.h"
#include "game/shared/info_blocks.h"
#include "game/ui/module/engine_calls.h"

namespace {

constexpr int kFileBufferSize = 65536;
constexpr size_t kListingSize = 32768;
constexpr size_t kPathSize = 128;

/// Keeps each block in the menu system's item pool; a block that finds the pool full is dropped.
class ItemPoolBlocks final : public InfoBlockList {
public:
    explicit ItemPoolBlocks(InfoList& infos) : infos_(infos) {}
    [[nodiscard]] bool Full() const override { return infos_.full(); }
    void Keep(const char* info) override {
        // The size includes the terminator: "ab" takes 3 bytes.
        const size_t size = std::strlen(info) + 1;
        if (void* copy = UI_Alloc(size)) infos_.push_back(static_cast<char*>(std::memcpy(copy, info, size)));
    }
    void Print(const char* text) override { UI_SysPrintText(text); }

private:
    InfoList& infos_;
};

void LoadFile(const char* path, bool compressed, InfoList& infos) {
    // Static, so that 64 KB stay off the stack. The next file overwrites the buffer, which is why
    // Keep must copy a block rather than store its pointer.
    static char text[kFileBufferSize];
    if (!UI_ReadWholeFile(path, text, "file")) return;
    if (compressed) B_CompressText(text);
    ItemPoolBlocks blocks(infos);
    BG_ReadInfoBlocks(text, blocks);
}

}  // namespace

void UI_LoadInfoFiles(const InfoFileSet& files, InfoList& infos) {
    infos.clear();
    LoadFile(files.mainFile, files.compressed, infos);
    char names[kListingSize];
    FileListing listing("scripts", files.extension, names);
    while (const char* name = listing.Next()) {
        char path[kPathSize];
        B_Format(path, "scripts/%s", name);
        LoadFile(path, files.compressed, infos);
    }
}
