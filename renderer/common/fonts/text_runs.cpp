#include "renderer/common/fonts/text_runs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/bytes/hash.h"
#include "base/prefetch.h"

namespace {

/// Eight bytes at a time, since every find hashes its text: a chain of one multiply per byte would be most of a find's
/// cost. Each mix folds the product's high half, which every bit reaches, into the low bits that pick the set.
uint32_t HashOf(std::string_view text, const RunStyle& style) {
    constexpr int kHalf = 32;
    const auto mix = [](uint64_t hash, uint64_t word) {
        hash = (hash ^ word) * kGoldenRatio64;
        return hash ^ hash >> kHalf;
    };
    const uint64_t face = static_cast<uint32_t>(style.glyphs.faceSlot);
    const uint64_t size = static_cast<uint16_t>(style.glyphs.sizeInTenths);
    uint64_t hash = mix(face << kHalf | size,
                        static_cast<uint64_t>(static_cast<uint32_t>(style.maxCharacters)) << kHalf | text.size());
    for (; text.size() >= sizeof(uint64_t); text.remove_prefix(sizeof(uint64_t))) {
        uint64_t word;
        std::memcpy(&word, text.data(), sizeof word);
        hash = mix(hash, word);
    }
    uint64_t rest = 0;
    if (!text.empty()) std::memcpy(&rest, text.data(), text.size());
    return static_cast<uint32_t>(mix(hash, rest));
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

TextRunCache::TextRunCache()
    : entries_(std::make_unique<std::array<Entry, kEntries>>()),
      steps_(std::make_unique<std::array<RunStep, kStoredSteps>>()) {}
TextRunCache::~TextRunCache() = default;

bool TextRunCache::Holds(size_t index, std::string_view text, const RunStyle& style) const {
    const Entry& entry = (*entries_)[index];
    return entry.lastUse && entry.textLength == text.size() && SameStyle(entry.style, style) &&
           std::string_view(entry.text.data(), entry.textLength) == text;
}

size_t TextRunCache::IndexFor(uint32_t hash, std::string_view text, const RunStyle& style) const {
    const size_t first = SetStart(hash);
    for (size_t index = first; index < first + kWays; ++index) {
        if (hashes_[index] == hash && Holds(index, text, style)) return index;
    }
    return kEntries;
}

std::optional<TextRun> TextRunCache::Find(std::string_view text, const RunStyle& style, uint32_t atlasGeneration) {
    if (text.size() > kMaxText) return std::nullopt;
    // A text with a shadow is drawn twice in a row, and the second find needs no hash: a text is kept in one entry.
    const bool again = lastUsed_ != kEntries && Holds(lastUsed_, text, style);
    const size_t index = again ? lastUsed_ : IndexFor(HashOf(text, style), text, style);
    if (index == kEntries) return std::nullopt;
    Entry& entry = (*entries_)[index];
    if (entry.generation != atlasGeneration || !StepsIntact(entry)) return std::nullopt;
    entry.lastUse = ++uses_;
    NoteUse(index);
    return TextRun{{&(*steps_)[StorePlace(entry.firstStep)], entry.stepCount}, entry.bounds};
}

uint64_t TextRunCache::Store(std::span<const RunStep> steps) {
    // A text's steps lie side by side, so a text that would pass the store's end starts again at its start.
    if (StorePlace(storedSteps_) + steps.size() > kStoredSteps) storedSteps_ += kStoredSteps - StorePlace(storedSteps_);
    const uint64_t first = storedSteps_;
    std::ranges::copy(steps, steps_->begin() + static_cast<ptrdiff_t>(StorePlace(first)));
    storedSteps_ += steps.size();
    return first;
}

void TextRunCache::Keep(std::string_view text, const RunStyle& style, uint32_t generation,
                        std::span<const RunStep> steps) {
    const uint32_t hash = HashOf(text, style);
    // A text that is kept again, because its glyphs left the atlas, takes its own entry back.
    size_t index = IndexFor(hash, text, style);
    if (index == kEntries) {
        const auto set = std::span(*entries_).subspan(SetStart(hash), kWays);
        index = static_cast<size_t>(&*std::ranges::min_element(set, {}, &Entry::lastUse) - entries_->data());
    }
    hashes_[index] = hash;
    Entry& entry = (*entries_)[index];
    entry.lastUse = ++uses_;
    entry.style = style;
    entry.bounds = BoundsOf(steps);
    entry.generation = generation;
    entry.textLength = static_cast<uint8_t>(text.size());
    entry.stepCount = static_cast<uint8_t>(steps.size());
    entry.firstStep = Store(steps);
    std::ranges::copy(text, entry.text.begin());
    entry.successor = kEntries;
    NoteUse(index);
}

void TextRunCache::NoteUse(size_t index) {
    if (index == lastUsed_) return;
    Entry& entry = (*entries_)[index];
    if (lastUsed_ != kEntries) {
        Entry& previous = (*entries_)[lastUsed_];
        previous.successor = static_cast<uint16_t>(index);
        previous.successorStep = static_cast<uint16_t>(StorePlace(entry.firstStep));
        previous.successorSteps = entry.stepCount;
    }
    lastUsed_ = index;
    if (entry.successor == kEntries) return;
    B_Prefetch(&(*entries_)[entry.successor], sizeof(Entry));
    B_Prefetch(&(*steps_)[entry.successorStep], entry.successorSteps * sizeof(RunStep));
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
