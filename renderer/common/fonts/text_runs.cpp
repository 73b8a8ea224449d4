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
        if (step.IsGlyph()) bounds = R_AddGlyphToBounds(bounds, step.extent, step.pen);
    }
    return bounds;
}

}  // namespace

TextBounds R_AddGlyphToBounds(const TextBounds& bounds, const PixelRect& extent, float pen) {
    const float left = pen + static_cast<float>(extent.x);
    const auto top = static_cast<float>(extent.y);
    return {std::min(bounds.minX, left), std::min(bounds.minY, top),
            std::max(bounds.maxX, left + static_cast<float>(extent.width)),
            std::max(bounds.maxY, top + static_cast<float>(extent.height)), bounds.ascent};
}

TextRunCache::TextRunCache() : runs_(std::make_unique<std::array<Run, kEntries>>()) {}
TextRunCache::~TextRunCache() = default;

std::span<TextRunCache::Key, TextRunCache::kWays> TextRunCache::SetOf(uint32_t hash) {
    return std::span(keys_).subspan((hash % kSets) * kWays).first<kWays>();
}

TextRunCache::Key* TextRunCache::EntryFor(uint32_t hash, std::string_view text, const RunStyle& style) {
    const auto holds = [&](const Key& key) {
        return key.lastUse && key.hash == hash && key.textLength == text.size() && SameStyle(key.style, style) &&
               std::string_view((*runs_)[IndexOf(key)].text.data(), key.textLength) == text;
    };
    const std::span<Key, kWays> set = SetOf(hash);
    const auto key = std::ranges::find_if(set, holds);
    return key == set.end() ? nullptr : &*key;
}

std::optional<TextRun> TextRunCache::Find(std::string_view text, const RunStyle& style, uint32_t atlasGeneration) {
    if (text.size() > kMaxText) return std::nullopt;
    Key* key = EntryFor(HashOf(text, style), text, style);
    if (!key || key->generation != atlasGeneration) return std::nullopt;
    key->lastUse = ++uses_;
    const Run& run = (*runs_)[IndexOf(*key)];
    return TextRun{{run.steps.data(), key->stepCount}, run.bounds};
}

void TextRunCache::Keep(std::string_view text, const RunStyle& style, uint32_t generation,
                        std::span<const RunStep> steps) {
    const uint32_t hash = HashOf(text, style);
    // A text that is kept again, because its glyphs left the atlas, takes its own entry back.
    Key* same = EntryFor(hash, text, style);
    Key& key = same ? *same : *std::ranges::min_element(SetOf(hash), {}, &Key::lastUse);
    key = {.hash = hash,
           .generation = generation,
           .lastUse = ++uses_,
           .style = style,
           .textLength = static_cast<uint8_t>(text.size()),
           .stepCount = static_cast<uint8_t>(steps.size())};
    Run& run = (*runs_)[IndexOf(key)];
    std::ranges::copy(text, run.text.begin());
    std::ranges::copy(steps, run.steps.begin());
    run.bounds = BoundsOf(steps);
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

void TextRunCache::Recorder::AddColorCode(int code) {
    Add({.pen = 0, .advance = 0, .extent = {}, .atlasX = 0, .atlasY = 0, .colorCode = static_cast<int8_t>(code)});
}

void TextRunCache::Recorder::AddGlyph(const AtlasGlyph& glyph, float pen) {
    // Which fallback face lends a character depends on what the atlas holds at the time.
    if (glyph.face != ownFace_) keepable_ = false;
    Add({.pen = pen,
         .advance = glyph.advance,
         .extent = glyph.extent,
         .atlasX = static_cast<int16_t>(glyph.atlasX),
         .atlasY = static_cast<int16_t>(glyph.atlasY),
         .colorCode = RunStep::kGlyph});
}

void TextRunCache::Recorder::Finish(uint32_t atlasGeneration) {
    if (keepable_ && atlasGeneration == generation_) {
        cache_.Keep(text_, style_, generation_, {steps_.data(), stepCount_});
    }
}
