/*
 * Builds a hash index of the shader definitions in the script folder and answers lookups from it.
 * R_ScanShaderFiles lists the files; each is repaired if known to be broken, checked, compressed,
 * copied to the hunk and split into entries. Entries go to the front of their bucket's chain, so
 * the order of loading decides which definition of a name wins. R_FindShaderScript needs that scan
 * first and hands out pointers into the hunk text.
 */
#include "renderer/common/shaders/script_index.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/text/format.h"
#include "base/text/path.h"
#include "base/text/text.h"
#include "base/text/tokens.h"
#include "renderer/common/backend.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"

namespace {

constexpr uint32_t kHashSize = 2048;
// Files listed beyond this number are left out.
constexpr int kMaxScriptFiles = 16384;
constexpr const char* kScriptFolder = "scripts";
// "scripts/" takes 8 of these bytes and the terminator one, which leaves 63 for the file's name.
constexpr size_t kMaxScriptPath = 72;

struct IndexEntry {
    const char* text;  ///< Begins with the shader's name.
    bool extended;
    const IndexEntry* next;
};

// Heads of the chains, null where a bucket is empty. The entries and their text lie on the hunk.
std::array<const IndexEntry*, kHashSize> buckets;

/// A broken stretch in one of the retail game's files, which is known by its size and by a piece of its text.
struct RetailRepair {
    std::string_view fileName;
    size_t fileSize;
    size_t evidenceOffset;
    std::string_view evidence;
    // Two characters are overwritten at each place. For 10199 and 10899, bytes 10199 to 10900
    // become one comment.
    size_t commentStart, commentEnd;
};

/// No repair overwrites the evidence of a later one.
constexpr RetailRepair kRetailRepairs[] = {
    {"sky.shader", 35910, 15678, "\tcloudparms ", 10199, 10899},
    {"sky.shader", 35910, 15678, "\tcloudparms ", 15529, 16322},
    {"sfx.shader", 116073, 93457, "textures/sfx/xfinalfog\r\n", 93457, 93663},
};

// Owns the file list and releases it at the end, hence no copies. The spans from Names are valid
// only as long as the object.
class ScriptList {
public:
    /// Empty without an extension.
    explicit ScriptList(const char* extension)
        : names_(extension ? services.ListDirectory(kScriptFolder, extension, &count_) : nullptr) {}
    ScriptList(const ScriptList&) = delete;
    ScriptList& operator=(const ScriptList&) = delete;
    ~ScriptList() {
        if (names_) services.ReleaseFileList(names_);
    }

    std::span<char* const> Names() const {
        return {names_, static_cast<size_t>(names_ ? std::min(count_, kMaxScriptFiles) : 0)};
    }

private:
    // Must be declared before names_, whose initializer writes the count through its address.
    // Declared after it, the count would be set back to 0.
    int count_ = 0;
    char** names_;
};

void RepairRetailFile(std::string_view name, const AssetFile& file) {
    for (const RetailRepair& repair : kRetailRepairs) {
        // The exact size also keeps the offsets below within the file.
        if (name != repair.fileName || file.Size() != repair.fileSize) continue;
        if (!AsText(file.Bytes()).substr(repair.evidenceOffset).starts_with(repair.evidence)) continue;
        // Overwriting keeps the length, so the offsets of later repairs still hold.
        std::copy_n("/*", 2, file.Text() + repair.commentStart);
        std::copy_n("*/", 2, file.Text() + repair.commentEnd);
    }
}

void ReportMissingBrace(const TextCursor& cursor, const char* name, int nameLine) {
    R_DeveloperPrint("File %s: shader \"%s\" on line %d missing opening brace", cursor.source, name, nameLine);
    if (*cursor.token) {
        R_DeveloperPrint(" (found \"%s\" on line %d)\n", cursor.token, cursor.line);
    } else {
        R_DeveloperPrint("\n");
    }
}

/// Where the definitions begin, after any junk. Null when the file is not to be trusted.
char* CheckStructure(char* text, const char* path) {
    // Until a sound definition is seen, a bad line is taken for junk and skipped: "junk words"
    // followed by a line "foo" starts the text at "foo". After one, the same error rejects the
    // file.
    TextCursor cursor = R_ScriptCursor(text, path);
    char* start = text;
    bool sawShader = false;
    while (*B_NextTokenAnyLine(cursor)) {
        char name[kMaxGamePath];
        // Copied, because reading the next token replaces this one.
        B_strncpyz(name, cursor.token);
        const int nameLine = cursor.line;
        if (B_SameText(B_NextTokenAnyLine(cursor), "{")) {
            sawShader = true;
            // The opening brace has been read already, so the skip starts at depth 1.
            if (B_SkipBraces(cursor, 1)) continue;
            R_Warn("WARNING: Ignoring shader file %s. Shader \"%s\" on line %d missing closing brace.\n", path, name,
                   nameLine);
            return nullptr;
        }
        ReportMissingBrace(cursor, name, nameLine);
        if (sawShader) {
            R_Warn("Ignoring entire file '%s' due to error.\n", path);
            return nullptr;
        }
        B_SkipRestOfLine(cursor);
        if (cursor.AtEnd()) return nullptr;
        // The cursor's position points to const text; the offset gives the same place as a
        // writable pointer.
        start = text + (cursor.position - text);
    }
    return start;
}

/// Each definition hides those of its name that were indexed before it.
void IndexDefinitions(const char* text, bool extended) {
    struct Found {
        const char* text;
        uint32_t bucket;
    };
    // Collected first, since the hunk array needs the final count.
    std::vector<Found> found;
    for (TextCursor cursor = R_ScriptCursor(text);; B_SkipBraces(cursor, 0)) {
        const char* const start = cursor.position;
        if (!*B_NextTokenAnyLine(cursor)) break;
        found.push_back({start, B_PathHash(cursor.token, kHashSize)});
    }
    const std::span entries = R_HunkArray<IndexEntry>(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        entries[i] = {found[i].text, extended, buckets[found[i].bucket]};
        // The new entry becomes the head, and the previous head, put in `next` above, comes after
        // it.
        buckets[found[i].bucket] = &entries[i];
    }
}

void LoadScriptFile(const char* name, bool extended) {
    char path[kMaxScriptPath];
    B_Format(path, "%s/%s", kScriptFolder, name);
    // Any server's download can bring a damaged script; it must not keep the game from starting.
    const AssetFile file(path);
    if (!file) return R_Warn("WARNING: Couldn't load %s, skipping it\n", path);
    // Must run on the untouched text, as its offsets count bytes of the original file, and before
    // the check that would meet the broken stretch.
    RepairRetailFile(name, file);
    char* text = CheckStructure(file.Text(), path);
    if (!text) return;
    B_CompressText(text);
    // The entries keep pointers into the text, which must outlast the local `file`.
    IndexDefinitions(R_HunkText(text), extended);
}

void LoadScriptFiles(std::span<char* const> names, bool extended) {
    // Runs backwards so that the file listed first is indexed last and wins. Three names are
    // visited as 2, 1, 0, and an empty list not at all.
    for (size_t i = names.size(); i-- > 0;) LoadScriptFile(names[i], extended);
}

}  // namespace

void R_ScanShaderFiles() {
    buckets = {};
    const ScriptList plain(".shader");
    const ScriptList extended(Backend_Traits().programs ? ".shaderx" : nullptr);
    if (plain.Names().empty() && extended.Names().empty()) R_Warn("WARNING: no shader files found\n");
    LoadScriptFiles(plain.Names(), false);
    // Loaded after the plain files so that extended definitions come first in their chains.
    LoadScriptFiles(extended.Names(), true);
}

std::optional<ShaderScript> R_FindShaderScript(std::string_view name) {
    for (const IndexEntry* entry = buckets[B_PathHash(name, kHashSize)]; entry; entry = entry->next) {
        // Different names can share a bucket, so the name is read again from the text. The cursor
        // then stands behind it, where the body begins.
        TextCursor cursor = R_ScriptCursor(entry->text);
        if (B_SameTextNoCase(B_NextTokenAnyLine(cursor), name)) return ShaderScript{cursor.position, entry->extended};
    }
    return std::nullopt;
}
