/*
 * Picks the relative paths, below screenshots/, that captures are written to. Automatic names come
 * from expanding a format, adding the face and the attempt number where the format left them out,
 * and raising that number until no file in the home folder has the path. Names that the player
 * gave pass the same path and length checks, but are not compared with existing files. Nothing
 * here creates or reserves a file, so a path is free only until something writes to it.
 */
#include "renderer/common/capture/names.h"

#include <algorithm>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/world.h"

namespace {

// The position is the face number by which the paths of a cube map are stored and later looked up.
constexpr const char* kFaceNames[kCubeMapFaceCount] = {"front", "back", "left", "right", "top", "bottom"};
constexpr const char* kUsualFormat = "shot-{date}-{time}";
constexpr int kMaxAttempts = 1000;
constexpr size_t kMaxPathLength = 255;
// Counts what stands between the braces, so the closing one may be at index 64 at most.
constexpr size_t kMaxTokenLength = 63;
constexpr size_t kMaxValueLength = 127;
constexpr int kMaxIterationWidth = 9;

// Cuts first, then turns dots, slashes and other signs into underscores: "e1/hall.b" becomes
// "e1_hall_b". The result can neither add a folder nor be empty.
std::string R_SanitizeMapName(std::string_view name) {
    std::string word(name.substr(0, kMaxValueLength));
    std::replace_if(
        word.begin(), word.end(), [](char c) { return !B_IsLetter(c) && !B_IsDigit(c) && c != '-'; }, '_');
    return word.empty() ? "none" : word;
}

std::string DateText(const CalendarTime& time) {
    return B_FormatTemp("%04d%02d%02d", time.yearsSince1900 + kCalendarBaseYear, time.month + 1, time.dayOfMonth);
}

std::string TimeText(const CalendarTime& time) {
    return B_FormatTemp("%02d%02d%02d", time.hour, time.minute, time.second);
}

/// Empty for a token that stands for nothing.
std::string TokenValue(std::string_view token, const ScreenshotNameValues& values, ExpandedName& result) {
    // Leaves what follows the colon in the token: "iter:4" gives the name "iter" and the width 4,
    // so attempt 7 prints as "0007".
    const std::string_view name = B_TakeUntil(token, ':');
    const auto is = [name](std::string_view word) { return B_SameTextNoCase(name, word); };
    if (is("map")) return R_ScreenshotMapWord();
    if (is("date")) return DateText(values.time);
    if (is("time")) return TimeText(values.time);
    if (is("datetime")) return DateText(values.time) + "-" + TimeText(values.time);
    if (is("cmd")) return R_SanitizeMapName(values.command);
    if (is("type")) return std::string(values.extension);
    if (is("iter")) {
        result.usedIteration = true;
        return B_FormatTemp("%0*d", std::clamp(B_TextToInt(token), 0, kMaxIterationWidth), values.iteration);
    }
    if (!is("face")) return {};
    result.usedFace = true;
    return std::string(values.face);
}

std::string PathOf(std::string_view name, std::string_view extension) {
    return std::string("screenshots/").append(name).append(".").append(extension);
}

/// The path for one attempt. It differs from those of all other attempts and faces.
std::string FormattedPath(const ScreenshotNameValues& values) {
    const std::string number = std::to_string(values.iteration);
    const std::string faceSuffix = values.face.empty() ? "" : std::string("-").append(values.face);
    ExpandedName name =
        R_ExpandScreenshotName(*r_screenshotNameFormat->text ? r_screenshotNameFormat->text : kUsualFormat, values);
    // The format "pic" gives "pic" at first and "pic-2" for attempt 2; for the left face these are
    // "pic-left" and "pic-left-2". A format with its own {face} or {iter} gets no second one.
    if (!name.usedFace) name.text += faceSuffix;
    if (!name.usedIteration && values.iteration > 0) name.text += "-" + number;

    std::string path = PathOf(name.text, values.extension);
    if (R_IsSafeRelativePath(name.text) && path.size() <= kMaxPathLength) return path;
    // A search calls this for many attempts and six faces, so only its very first call warns.
    if (values.iteration == 0 && (values.face.empty() || values.face == kFaceNames[0])) {
        R_Warn("WARNING: r_screenshotNameFormat produced an invalid path; using a safe fallback.\n");
    }
    // Keeps the number, even 0, and the face, so that the search can still move on from a fallback
    // that is taken.
    return PathOf("shot-" + number + faceSuffix, values.extension);
}

ScreenshotNameValues ValuesForNow(const char* command, const char* extension) {
    ScreenshotNameValues values = {.command = command, .extension = extension};
    // Read once for a whole search, so that all attempts and faces carry the same time.
    services.RealTimeClock(&values.time);
    return values;
}

bool IsTaken(const std::string& path) { return services.HomeFileExists(path.c_str()); }

std::optional<CubeMapPaths> FreeCubeMapPaths(const char* extension) {
    ScreenshotNameValues values = ValuesForNow("screenshot-cubemap", extension);
    for (; values.iteration < kMaxAttempts; ++values.iteration) {
        CubeMapPaths paths;
        for (size_t face = 0; face < paths.size(); ++face) {
            values.face = kFaceNames[face];
            paths[face] = FormattedPath(values);
        }
        // The six faces share one number: if only the left one is taken, all six move on to the
        // next attempt.
        if (std::none_of(paths.begin(), paths.end(), IsTaken)) return paths;
    }
    R_Warn("WARNING: could not find six available screenshot cubemap filenames.\n");
    return std::nullopt;
}

}  // namespace

bool R_IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    // Keeps out drive letters and Windows separators. Below, only a whole part of ".." is refused:
    // "a/../b" fails, "a..b" passes.
    if (path.find_first_of(":\\") != std::string_view::npos) return false;
    while (!path.empty()) {
        if (B_TakeUntil(path, '/') == "..") return false;
    }
    return true;
}

std::string R_ScreenshotMapWord() { return world ? R_SanitizeMapName(world->baseName) : "nomap"; }

ExpandedName R_ExpandScreenshotName(std::string_view format, const ScreenshotNameValues& values) {
    ExpandedName result;
    while (!format.empty()) {
        const size_t close = format.front() == '{' ? format.find('}') : std::string_view::npos;
        // An unclosed brace gives npos, which is over the limit too. With the map word "hall",
        // "{map}-{x}" becomes "hall-{x}": a token without a value is copied character by
        // character, starting with its brace. Values are not scanned again for tokens.
        const std::string value =
            close <= kMaxTokenLength + 1 ? TokenValue(format.substr(1, close - 1), values, result) : std::string();
        result.text += value.empty() ? format.substr(0, 1) : value;
        format.remove_prefix(value.empty() ? 1 : close + 1);
    }
    return result;
}

std::optional<std::string> R_NamedScreenshotPath(const char* name, const char* extension) {
    const std::string path = PathOf(name, extension);
    if (!R_IsSafeRelativePath(name)) {
        R_Warn("WARNING: invalid screenshot filename '%s'.\n", name);
    } else if (path.size() > kMaxPathLength) {
        R_Warn("WARNING: screenshot filename is too long.\n");
    } else {
        return path;
    }
    return std::nullopt;
}

std::string R_NextScreenshotPath(const char* command, const char* extension) {
    for (ScreenshotNameValues values = ValuesForNow(command, extension); values.iteration < kMaxAttempts;
         ++values.iteration) {
        if (std::string path = FormattedPath(values); !IsTaken(path)) return path;
    }
    // Given without a look at existing files, so that the caller has a path in any case.
    return PathOf("shot-overflow", extension);
}

std::optional<CubeMapPaths> R_BuildCubemapNames(const char* extension, const char* baseName) {
    if (!*baseName) return FreeCubeMapPaths(extension);
    if (!R_IsSafeRelativePath(baseName)) {
        R_Warn("WARNING: invalid screenshot cubemap basename '%s'.\n", baseName);
        return std::nullopt;
    }
    CubeMapPaths paths;
    for (size_t face = 0; face < paths.size(); ++face) {
        paths[face] = PathOf(std::string(baseName) + "-" + kFaceNames[face], extension);
        if (paths[face].size() > kMaxPathLength) {
            R_Warn("WARNING: screenshot cubemap basename is too long.\n");
            return std::nullopt;
        }
    }
    return paths;
}
