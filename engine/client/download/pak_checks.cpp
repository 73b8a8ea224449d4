/*
 * Decides from a file's first bytes whether it looks like a pak, and from a path whether it may be
 * fetched and written. The functions keep no state; CL_IsValidPakPath builds on the two name
 * checks above it.
 */
#include "engine/client/download/pak_checks.h"

#include <algorithm>
#include <string>

#include "abi/common/limits.h"
#include "base/text/text.h"
#include "engine/common/files/paths.h"

bool CL_IsPakSignature(ByteSpan start) {
    constexpr size_t kPackHeaderBytes = 12;
    const std::string_view text = AsText(start);
    if (text.starts_with("PACK")) return text.size() >= kPackHeaderBytes;
    // A zip begins with its first member or, when it is empty, with its end record.
    return text.size() >= kPakSignatureBytes && (text.starts_with("PK\3\4") || text.starts_with("PK\5\6"));
}

std::string_view CL_PakSuffix(std::string_view name) {
    for (const std::string_view suffix : {".pk3", ".pak"}) {
        if (B_HasSuffix(name, suffix)) return suffix;
    }
    // A suffix that is found views a literal, so it outlives the name passed in.
    return {};
}

bool Com_DL_ValidFileName(std::string_view name) {
    return std::ranges::all_of(name, B_IsPrintable) && name.find_first_of("/\\:") == std::string_view::npos;
}

bool CL_IsValidPakPath(std::string_view path) {
    const size_t slash = path.find('/');
    if (slash == 0 || slash == std::string_view::npos || path.size() >= kMaxSystemPath) return false;
    // A quote, semicolon or space would split the command that carries the path.
    if (!FS_IsSafePath(path) || path.find_first_of("\"; ") != std::string_view::npos) return false;

    const std::string directory(path.substr(0, slash));
    const std::string_view name = path.substr(slash + 1);
    const std::string_view suffix = CL_PakSuffix(name);
    // "main/.pk3" is refused, since nothing precedes the suffix.
    return !FS_IsUnsafeDirName(directory.c_str()) && Com_DL_ValidFileName(name) && !suffix.empty() && name != suffix;
}
