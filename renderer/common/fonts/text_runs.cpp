#include "renderer/common/fonts/text_runs.h"

#include <algorithm>

#include "base/bytes/hash.h"

namespace {

uint32_t HashOf(std::string_view text, const RunStyle& style) {
    const int32_t words[] = {style.glyphs.faceSlot, style.glyphs.sizeInTenths, style.maxCharacters};
    return B_Fnv32(AsBytes(text), B_Fnv32({reinterpret_cast<const uint8_t*>(words), sizeof words}));
}

bool SameStyle(const RunStyle& a, const RunStyle& b) {
    return a.glyphs.faceSlot == b.glyphs.faceSlot && a.glyphs.sizeInTenths == b.glyphs.sizeInTenths &&
           a.maxCharacters == b.maxCharacters;
}

TextBounds BoundsOf(std::span<const RunStep> steps) {
    TextBounds bounds{};
    for (const RunStep& step : steps) {
        if (step.glyph) bounds = R_AddGlyphToBounds(bounds, *step.glyph, step.pen);
    }
    return bounds;
}

}  // namespace

TextBounds R_AddGlyphToBounds(const TextBounds& bounds, const AtlasGlyph& glyph, float pen) {
    const PixelRect& extent = glyph.extent;
    const float left = pen + static_cast<float>(extent.x);
    const auto top = static_cast<float>(extent.y);
    return {std::min(bounds.minX, left), std::min(bounds.minY, top),
            std::max(bounds.maxX, left + static_cast<float>(extent.width)),
            std::max(bounds.maxY, top + static_cast<float>(extent.height)), bounds.ascent};
}

struct TextRunCache::Entry {
    bool used = false;
    uint32_t hash = 0;
    RunStyle style{};
    uint32_t generation = 0;
    size_t textLength = 0;
    std::array<char, kMaxText> text{};
    std::array<RunStep, kMaxText> steps{};
    TextRun run{};

    bool Holds(uint32_t otherHash, std::string_view otherText, const RunStyle& otherStyle) const {
        return used && hash == otherHash && SameStyle(style, otherStyle) &&
               std::string_view(text.data(), textLength) == otherText;
    }
};

TextRunCache::TextRunCache() : entries_(std::make_unique<std::array<Entry, kEntries>>()) {}
TextRunCache::~TextRunCache() = default;

TextRunCache::Entry& TextRunCache::SlotFor(std::string_view text, const RunStyle& style) const {
    return (*entries_)[HashOf(text, style) % kEntries];
}

const TextRun* TextRunCache::Find(std::string_view text, const RunStyle& style, uint32_t atlasGeneration) const {
    if (text.size() > kMaxText) return nullptr;
    const Entry& entry = SlotFor(text, style);
    if (!entry.Holds(HashOf(text, style), text, style) || entry.generation != atlasGeneration) return nullptr;
    return &entry.run;
}

TextRunCache::Recorder::Recorder(TextRunCache& cache, std::string_view text, const RunStyle& style,
                                 const TrueTypeFace* ownFace, uint32_t atlasGeneration)
    : cache_(cache),
      text_(text),
      style_(style),
      ownFace_(ownFace),
      generation_(atlasGeneration),
      keepable_(text.size() <= kMaxText) {}

void TextRunCache::Recorder::Add(const RunStep& step) {
    if (!keepable_) return;
    // Every step takes at least one byte of the text, so a text that fits has room for its steps.
    steps_[stepCount_++] = step;
}

void TextRunCache::Recorder::AddColorCode(int code) { Add({.glyph = nullptr, .pen = 0, .colorCode = code}); }

void TextRunCache::Recorder::AddGlyph(const AtlasGlyph& glyph, float pen) {
    // Which fallback face lends a character depends on what the atlas holds at the time.
    if (glyph.face != ownFace_) keepable_ = false;
    Add({.glyph = &glyph, .pen = pen, .colorCode = 0});
}

void TextRunCache::Recorder::Finish(uint32_t atlasGeneration) {
    if (!keepable_ || atlasGeneration != generation_) return;
    Entry& entry = cache_.SlotFor(text_, style_);
    entry.used = true;
    entry.hash = HashOf(text_, style_);
    entry.style = style_;
    entry.generation = generation_;
    entry.textLength = text_.size();
    std::ranges::copy(text_, entry.text.begin());
    std::copy_n(steps_.begin(), stepCount_, entry.steps.begin());
    const std::span<const RunStep> steps(entry.steps.data(), stepCount_);
    entry.run = {steps, BoundsOf(steps)};
}
