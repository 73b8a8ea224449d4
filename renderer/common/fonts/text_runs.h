#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "abi/renderer/font.h"
#include "base/prefetch.h"
#include "renderer/common/fonts/glyph_atlas.h"

/// One step through a laid-out text: a colour code, or a glyph and where the pen stands for it. A glyph's place is
/// copied from the atlas, so that drawing a kept text reads the steps alone.
struct RunStep {
    static constexpr int8_t kGlyph = -1;

    float pen;      ///< From the text's start, in whole pixels.
    float advance;  ///< In whole pixels.
    /// From the pen, as in the atlas; empty for a glyph without ink.
    PixelRect extent;
    int16_t atlasX, atlasY;
    int8_t colorCode;  ///< 0 to 7 for a colour code, else `kGlyph`.

    bool IsGlyph() const { return colorCode == kGlyph; }
};

/// What a text is laid out for: its face, size and character limit.
struct RunStyle {
    GlyphKey glyphs;  ///< Without a character.
    int maxCharacters;
};

/// A text laid out from a pen at 0, as it was walked: every colour code and glyph up to where the walk stopped.
struct TextRun {
    std::span<const RunStep> steps;
    /// Of the glyphs' boxes, with a blank counting as a point on the baseline. The ascent is left 0.
    TextBounds bounds;
};

/// Widens the bounds of a text by a glyph's extent, from its pen.
TextBounds R_AddGlyphToBounds(const TextBounds& bounds, const PixelRect& extent, float pen);

/// The texts that the screen draws and measures frame after frame, kept laid out. Walking a text asks the atlas and
/// the face's kerning for every character; a kept text costs a hash of its bytes.
class TextRunCache {
public:
    /// Longer texts are laid out afresh each time.
    static constexpr size_t kMaxText = 64;

    TextRunCache();
    ~TextRunCache();

    /// Nothing when the text is not kept, or its glyphs left the atlas since. The run is good until the next keep.
    std::optional<TextRun> Find(std::string_view text, const RunStyle& style, uint32_t atlasGeneration);

    /// Takes down the steps of one walk through a text, to be kept once the walk is over.
    class Recorder {
    public:
        Recorder(TextRunCache& cache, std::string_view text, const RunStyle& style, const TrueTypeFace* ownFace,
                 uint32_t atlasGeneration);
        void AddColorCode(int code);
        void AddGlyph(const AtlasGlyph& glyph, float pen);
        /// Keeps the run, unless the atlas started afresh during the walk or the run could change on another walk.
        void Finish(uint32_t atlasGeneration);

    private:
        void Add(const RunStep& step);

        TextRunCache& cache_;
        std::string_view text_;
        RunStyle style_;
        const TrueTypeFace* ownFace_;
        uint32_t generation_;
        bool keepable_;
        size_t stepCount_ = 0;
        std::array<RunStep, kMaxText> steps_;
    };

private:
    /// A text may be kept in any of the entries of the set that its hash picks; the one used longest ago gives way.
    static constexpr size_t kWays = 4;
    static constexpr size_t kSets = 64;
    static constexpr size_t kEntries = kWays * kSets;
    /// The steps of all kept texts, sixteen for each entry on average. When the store is full it is filled again from
    /// its start, and a text whose steps are written over is laid out afresh when it is next drawn.
    static constexpr size_t kStoredSteps = 16 * kEntries;
    static_assert(kStoredSteps <= UINT16_MAX + 1, "an entry names its successor's first step in 16 bits");

    /// A kept text, found by its bytes, with where its steps lie in the store. The entries take whole lines, and
    /// steps are stored in the order that texts are kept, so that the texts of a frame, kept in the order in which it
    /// draws them, lie close together rather than one to a page.
    struct alignas(kCacheLineBytes) Entry {
        uint64_t lastUse;    ///< The count of finds and keeps when it was last used; 0 for a free entry. Never wraps.
        uint64_t firstStep;  ///< In the count of steps ever stored.
        RunStyle style;
        TextBounds bounds;
        uint32_t generation;
        uint8_t textLength;
        uint8_t stepCount;
        /// The entry used after this one the last time, or kEntries; and the place and count of its steps.
        uint16_t successor;
        uint16_t successorStep;
        uint8_t successorSteps;
        std::array<char, kMaxText> text;
    };

    /// The first entry of the set that a hash picks.
    static size_t SetStart(uint32_t hash) { return (hash % kSets) * kWays; }
    /// Whether the entry is in use and keeps this text in this style, whatever the atlas has done since.
    bool Holds(size_t index, std::string_view text, const RunStyle& style) const;
    /// The entry that keeps this text in this style, whatever the atlas has done since; kEntries when none does.
    size_t IndexFor(uint32_t hash, std::string_view text, const RunStyle& style) const;
    void Keep(std::string_view text, const RunStyle& style, uint32_t generation, std::span<const RunStep> steps);
    /// Copies a text's steps into the store, and gives where they start, in the count of steps ever stored.
    uint64_t Store(std::span<const RunStep> steps);
    /// False once steps stored after the entry's may have been written over its own.
    bool StepsIntact(const Entry& entry) const { return storedSteps_ - entry.firstStep <= kStoredSteps; }
    static size_t StorePlace(uint64_t step) { return static_cast<size_t>(step % kStoredSteps); }
    /// The screen draws much the same texts in the same order every frame, and the rest of the frame pushes them out
    /// of the caches in between: each use of an entry asks for the one used after it last time to be fetched.
    void NoteUse(size_t index);

    /// By entry, side by side, so that searching a set reads a few bytes of one line and only a matching entry is
    /// read further.
    std::array<uint32_t, kEntries> hashes_{};
    std::unique_ptr<std::array<Entry, kEntries>> entries_;
    std::unique_ptr<std::array<RunStep, kStoredSteps>> steps_;
    uint64_t storedSteps_ = 0;
    uint64_t uses_ = 0;
    size_t lastUsed_ = kEntries;
};
