#pragma once

constexpr char kProductName[] = "Zarn";
/// The version of the engine and of every module built with it.
constexpr char kZarnVersion[] = "0.1.0";
/// The name with the version and the build number, as the user and other programs see it.
constexpr char kProductVersion[] = "Zarn 0.1.0.158";
/// The folder of the base game's data.
constexpr char kBaseGameDir[] = "baseb3";
