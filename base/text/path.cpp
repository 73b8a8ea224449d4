/*
 * Takes paths apart as views, without copying, edits extensions in caller buffers and hashes names
 * into table buckets. The views point into the caller's path and last no longer than it does.
 */
#include "base/text/path.h"

#include "base/text/text.h"

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
std::string_view B_FileNamePart(std::string_view path) { return path.substr(path.rfind('/') + 1); }

std::string_view B_ExtensionOf(std::string_view path) {
    const std::string_view name = B_FileNamePart(path);
    const size_t dot = name.rfind('.');
    return name.substr(dot == std::string_view::npos ? name.size() : dot + 1);
}

std::string_view B_WithoutExtension(std::string_view path) {
    // Whichever mark comes last decides: in "a.b/c" it is the slash, so the dot in the folder name
    // is no extension.
    const size_t mark = path.find_last_of("./");
    const bool hasExtension = mark != std::string_view::npos && mark > 0 && path[mark] == '.';
    return hasExtension ? path.substr(0, mark) : path;
}

void B_CopyStripExtension(std::string_view path, std::span<char> out) {
    B_strncpyz(out, B_WithoutExtension(path.substr(0, out.size() - 1)));
}

void B_AddMissingExtension(std::span<char> path, std::string_view extension) {
    if (B_FileNamePart(B_FieldText(path)).find('.') == std::string_view::npos) B_strcat(path, extension);
}

uint32_t B_PathHash(std::string_view path, uint32_t tableSize) {
    constexpr uint32_t kMultiplier = 101;
    uint32_t hash = 0;
    for (const char c : path.substr(0, path.find('.'))) {
        hash = hash * kMultiplier + static_cast<unsigned char>(c == '\\' ? '/' : B_ToLower(c));
    }
    // The mask keeps only the low bits, so higher ones are folded in first. With 1024 buckets,
    // bits 10 to 19 and 20 to 29 also affect the result.
    return (hash >> 10 ^ hash >> 20 ^ hash) & (tableSize - 1);
}
