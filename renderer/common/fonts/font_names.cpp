/*
 * Resolves a requested font name to its TrueType file and composes the paths of the files saved
 * for it in one size. The constructor looks up the alias and derives a stem from the file's name;
 * the path methods join that stem with the size, so aliases of one file share their records.
 */
#include "renderer/common/fonts/font_names.h"

#include "base/text/format.h"
#include "base/text/text.h"
#include "renderer/common/fonts/font_files.h"

namespace {

constexpr std::string_view kPrefix = "fonts/fontImage_";

constexpr struct {
    std::string_view name;
    const char* file;
} kFontAliases[] = {
    {"", kNormalFontFile},
    {"fonts/font", kNormalFontFile},
    {"fonts/bigfont", kNormalFontFile},
    {"normal", kNormalFontFile},
    {"fonts/smallfont", kSansFontFile},
    {"sans", kSansFontFile},
    {"fonts/monofont", kMonoFontFile},
    {"mono", kMonoFontFile},
    {"sans-fallback", kFallbackFontFile},
    {"sans-windows-fallback", kFallbackFontFile},
};

const char* R_FontFileForName(const char* name) {
    for (const auto& alias : kFontAliases) {
        // A null name compares as the empty one, which is the first alias.
        if (B_SameTextNoCase(alias.name, B_TextOrEmpty(name))) return alias.file;
    }
    // An unknown name is taken as a file itself. The pointer is the caller's, so its text must
    // outlive the FontNames.
    return name;
}

}  // namespace

FontNames::FontNames(const char* fontName, int pointSize)
    : trueTypeFile_(R_FontFileForName(fontName)), pointSize_(pointSize) {
    B_CopyPadded(stem_, B_WithoutExtension(B_FileNamePart(trueTypeFile_)));
    for (char& c : stem_) {
        // The nulls that pad the array stay, and notosans-regular becomes notosans_regular.
        if (c) c = B_IsLetter(c) || B_IsDigit(c) ? B_ToLower(c) : '_';
    }
}

FontNames::Path FontNames::Record() const { return Compose(B_FormatTemp("%i.dat", pointSize_)); }
FontNames::Path FontNames::Page(int number) const { return Compose(B_FormatTemp("%i_%i.tga", number, pointSize_)); }

FontNames::Path FontNames::LegacyRecord() const {
    Path path;
    B_Format(path, "%s%i.dat", kPrefix.data(), pointSize_);
    return path;
}

/// In a name that is too long it is the stem that gives way, since the ending tells the files apart.
FontNames::Path FontNames::Compose(const char* ending) const {
    // The size of "_" counts the underscore and the terminating null.
    const size_t room = kMaxGamePath - sizeof("_") - kPrefix.size() - std::string_view(ending).size();
    const std::string_view stem = std::string_view(stem_.data()).substr(0, room);
    Path path;
    B_Format(path, "%s%.*s%s%s", kPrefix.data(), ZARN_VIEW_ARGS(stem), stem.empty() ? "" : "_", ending);
    return path;
}
