#pragma once

constexpr char kProductName[] = "Zarn";
/// The version of the engine and of every module built with it.
constexpr char kZarnVersion[] = "0.1.0";
/// The folder of the base game's data.
constexpr char kBaseGameDir[] = "baseb3";
