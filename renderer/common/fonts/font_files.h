#pragma once

/// The TrueType files of the retail game.
constexpr const char* kNormalFontFile = "fonts/handelgothic.ttf";
constexpr const char* kSansFontFile = "fonts/notosans-regular.ttf";
constexpr const char* kMonoFontFile = "fonts/droidsansmono.ttf";
constexpr const char* kFallbackFontFile = "fonts/droidsansfallbackfull.ttf";
