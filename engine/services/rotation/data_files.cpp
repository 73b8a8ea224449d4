/*
 * Reads text files whole through the engine's file system and tells why a read failed. The plain
 * reader yields a result code and prints nothing; the script variant turns that code into a
 * console message and a bool. The listing goes over one folder and hands each path of usable
 * length to the caller's action.
 */
#include "engine/services/rotation/data_files.h"

#include "base/text/path.h"
#include "engine/common/files/files.h"
#include "engine/common/files/listing.h"
#include "engine/common/print.h"

namespace zarn::server::rotation {

TextFile Rotation_ReadTextFile(const char* path, int limit) {
    const int length = FS_FOpenFileRead(path, nullptr);
    if (length < 0) return {TextFile::Result::kNotFound, length};
    // A limit of 100 admits at most 99 bytes, which is why the message for this case prints limit
    // - 1.
    if (length >= limit) return {TextFile::Result::kTooLarge, length};
    const FileContents contents(path);
    // A read that yields another size than the open reported is not handed on as text.
    if (std::ssize(contents.Bytes()) != length) return {TextFile::Result::kUnreadable, length};
    return {TextFile::Result::kRead, length, std::string(AsText(contents.Bytes()))};
}

bool Rotation_ReadScript(const char* path, int limit, const char* kind, bool reportMissing, std::string& text) {
    TextFile file = Rotation_ReadTextFile(path, limit);
    switch (file.result) {
        // The caller's text is replaced only here and keeps its content on a failure.
        case TextFile::Result::kRead: text = std::move(file.text); return true;
        case TextFile::Result::kNotFound:
            if (reportMissing) Com_ConsolePrintf("^1file not found: %s\n^7", path);
            break;
        case TextFile::Result::kTooLarge:
            Com_ConsolePrintf("^1file too large: %s, max allowed is %i\n^7", path, limit - 1);
            break;
        case TextFile::Result::kUnreadable: Com_ConsolePrintf("^1could not read %s file %s\n^7", kind, path); break;
    }
    return false;
}

void Rotation_ForEachScriptsFile(const char* extension, const std::function<void(const char* path)>& action) {
    for (const std::string& name : FS_ListFiles("scripts", extension)) {
        if (const std::string path = "scripts/" + name; path.size() < kMaxGamePath) {
            action(path.c_str());
        } else {
            Com_ConsolePrintf("^3ignoring overlong scripts filename: %s\n", name.c_str());
        }
    }
}

}  // namespace zarn::server::rotation
