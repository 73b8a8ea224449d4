#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "abi/common/calendar.h"
#include "renderer/common/capture/cube_map.h"

// The paths of screenshots. Those functions that give none have said why.

/// Whether a name stays inside the folder that it is appended to.
bool R_IsSafeRelativePath(std::string_view path);
/// The loaded map's name, made fit for a file name.
std::string R_ScreenshotMapWord();

/// What the tokens of r_screenshotNameFormat stand for.
struct ScreenshotNameValues {
    std::string_view command;
    std::string_view face;  ///< Empty outside a cube map.
    std::string_view extension;
    CalendarTime time;
    int iteration;
};

struct ExpandedName {
    std::string text;
    bool usedIteration = false;
    bool usedFace = false;
};
ExpandedName R_ExpandScreenshotName(std::string_view format, const ScreenshotNameValues& values);

/// For a name that the player gave.
std::optional<std::string> R_NamedScreenshotPath(const char* name, const char* extension);
/// The first that is free, by r_screenshotNameFormat.
std::string R_NextScreenshotPath(const char* command, const char* extension);

using CubeMapPaths = std::array<std::string, kCubeMapFaceCount>;
/// An empty base name asks for six free paths.
std::optional<CubeMapPaths> R_BuildCubemapNames(const char* extension, const char* baseName);
