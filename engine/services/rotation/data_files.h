#pragma once

#include <functional>
#include <string>

namespace zarn::server::rotation {

struct TextFile {
    enum class Result { kRead, kNotFound, kTooLarge, kUnreadable };

    Result result;
    int length;
    std::string text;
};

/// Reads a whole data file that must be shorter than `limit`.
TextFile Rotation_ReadTextFile(const char* path, int limit);

/// Reads a script, and prints what keeps it from being read; `kind` names it in that message.
bool Rotation_ReadScript(const char* path, int limit, const char* kind, bool reportMissing, std::string& text);

/// Runs the action on the path of each file in "scripts" that has this extension.
void Rotation_ForEachScriptsFile(const char* extension, const std::function<void(const char* path)>& action);

}  // namespace zarn::server::rotation
