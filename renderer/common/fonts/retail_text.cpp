/*
 * Draws and measures lines of UTF-8 text with colour codes, in faces read straight from TrueType
 * files. TextWalk is the slow path: it decodes characters, fetches glyphs, applies kerning and
 * reports each step to a recorder. Drawing and measuring first ask the run cache for the text in
 * its style, and walk it only on a miss; a finished walk is offered to the cache for the next
 * call. Both share the same runs, so a text that was measured can be drawn without a second walk.
 * Glyph places hold only for one generation of the atlas, which is why lookups and recorders carry
 * it.
 */
#include <algorithm>
#include <optional>

#include "base/math/vec2.h"
#include "base/text/color_codes.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/fonts/fonts.h"
#include "renderer/common/fonts/retail_faces.h"
#include "renderer/common/shaders/registry.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

/// The well-formed sequences of RFC 3629. The range of the second byte rules out overlong forms and surrogates.
constexpr struct SequenceForm {
    uint8_t firstLead, lastLead;
    uint8_t lowestSecond, highestSecond;
    int continuations;
} kSequenceForms[] = {
    {0xC2, 0xDF, 0x80, 0xBF, 1}, {0xE0, 0xE0, 0xA0, 0xBF, 2}, {0xE1, 0xEC, 0x80, 0xBF, 2}, {0xED, 0xED, 0x80, 0x9F, 2},
    {0xEE, 0xEF, 0x80, 0xBF, 2}, {0xF0, 0xF0, 0x90, 0xBF, 3}, {0xF1, 0xF3, 0x80, 0xBF, 3}, {0xF4, 0xF4, 0x80, 0x8F, 3},
};
constexpr uint8_t kLowestContinuation = 0x80;
constexpr uint8_t kHighestContinuation = 0xBF;
constexpr int kBitsPerContinuation = 6;
constexpr uint8_t kContinuationPayload = 0x3F;

// The text must not be empty. The cast matters where char is signed, since bytes from 0x80 would
// come out negative.
uint8_t TakeByte(std::string_view& text) {
    const auto byte = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    return byte;
}

/// Takes a character off the text. The byte that spoils a sequence goes with it. Nothing when the text ends in one.
std::optional<char32_t> R_RetailDecodeUtf8(std::string_view& text) {
    const uint8_t lead = TakeByte(text);
    if (lead < kLowestContinuation) return lead;
    const SequenceForm* form = std::ranges::find_if(
        kSequenceForms, [lead](const SequenceForm& row) { return lead >= row.firstLead && lead <= row.lastLead; });
    // A stray continuation byte, or a lead such as 0xC0 or 0xF5, costs one byte and shows as one
    // replacement character.
    if (form == std::end(kSequenceForms)) return kReplacementCharacter;

    // The shift binds tighter than the mask, so the payload narrows with the length: 0x1F, 0x0F or
    // 0x07. For E2 82 AC the lead gives 2, the next byte makes 0x82, and the last makes 0x20AC.
    char32_t codepoint = lead & kContinuationPayload >> form->continuations;
    for (int i = 0; i < form->continuations; ++i) {
        if (text.empty()) return std::nullopt;
        const uint8_t byte = TakeByte(text);
        // Only the second byte has a range of its own: E0 80 is refused here, though 80 is a valid
        // continuation elsewhere.
        if (byte < (i == 0 ? form->lowestSecond : kLowestContinuation) ||
            byte > (i == 0 ? form->highestSecond : kHighestContinuation)) {
            return kReplacementCharacter;
        }
        codepoint = codepoint << kBitsPerContinuation | (byte & kContinuationPayload);
    }
    return codepoint;
}

/// Only "^0" to "^7" count here.
std::optional<int> TakeColorCode(std::string_view& text) {
    // Any other character after the escape leaves the text untouched, and the escape is then
    // decoded like an ordinary character.
    if (text.size() < 2 || text[0] != kColorEscape || !B_InRange(text[1] - '0', kTextWhite + 1)) return std::nullopt;
    const int index = text[1] - '0';
    text.remove_prefix(2);
    return index;
}

RunStyle StyleOf(const RetailFaces& faces, int slot, float size, int maxCharacters) {
    // A size of 12.5 becomes 125. The clamp keeps the number within 16 bits and turns a negative
    // size into 0, for which TextWalk sees an empty text.
    const int tenths = std::clamp(B_FloatToInt(size * 10), 0, INT16_MAX);
    return {.glyphs = {.faceSlot = faces.R_RetailFaceForSlot(slot), .sizeInTenths = static_cast<int16_t>(tenths)},
            .maxCharacters = maxCharacters};
}

/// Steps through the glyphs of a line of text, and tells a recorder of each step when it is given one.
class TextWalk {
public:
    // Keeps a view of the text and references to the rest, all of which must outlive the walk.
    // Colour codes are skipped along with the glyphs when the size is 0.
    TextWalk(RetailFaces& faces, const RunStyle& style, std::string_view text, float x,
             TextRunCache::Recorder* recorder = nullptr)
        : faces_(faces),
          key_(style.glyphs),
          text_(style.glyphs.sizeInTenths > 0 ? text : ""),
          left_(style.maxCharacters),
          start_(x),
          end_(x),
          recorder_(recorder) {}

    /// Null at the end. The glyph is good until the next step.
    const AtlasGlyph* Next(bool applyColors) {
        // Colour codes do not use up the limit, but none is read once it is spent: with a limit of
        // 2, "a^1b^2c" yields a, the first code and b.
        while (!text_.empty() && left_ != 0) {
            if (const std::optional<int> color = TakeColorCode(text_)) {
                if (applyColors) RE_SetDrawColor(B_TextColor(*color).data());
                // Recorded even when colours are not applied, since the kept run may later be
                // drawn with them.
                if (recorder_) recorder_->AddColorCode(*color);
                continue;
            }
            const std::optional<char32_t> codepoint = R_RetailDecodeUtf8(text_);
            // An unfinished sequence at the end of the text draws nothing.
            if (!codepoint) break;
            if (left_ > 0) --left_;
            key_.codepoint = *codepoint;
            if (const AtlasGlyph* glyph = faces_.R_RetailGetGlyph(key_)) return &Advance(*glyph);
            // A character without a glyph still counts against the limit, and the glyphs on either
            // side of it are not kerned together.
            previousFace_ = nullptr;
        }
        return nullptr;
    }

    /// Where the pen stands for the current glyph, and where after it.
    float Pen() const { return pen_; }
    float End() const { return end_; }

private:
    const AtlasGlyph& Advance(const AtlasGlyph& glyph) {
        pen_ = end_;
        // Glyph indices mean something only within one face, so a change of face, like the start
        // of the text, gets no kerning. If the last glyph ended at 20 and the kerning rounds to
        // -1, the pen stands at 19.
        if (glyph.face == previousFace_) pen_ += B_Round(glyph.face->Kerning(previousIndex_, glyph.index, key_.Size()));
        end_ = pen_ + glyph.advance;
        previousFace_ = glyph.face;
        previousIndex_ = glyph.index;
        // The pen is recorded from the text's start, so that the run can be drawn anywhere.
        if (recorder_) recorder_->AddGlyph(glyph, pen_ - start_);
        return glyph;
    }

    RetailFaces& faces_;
    GlyphKey key_;
    std::string_view text_;
    int left_;  ///< Negative without a limit.
    float start_;
    float pen_ = 0;
    float end_;
    const TrueTypeFace* previousFace_ = nullptr;
    // Meaningful only while previousFace_ is set.
    int previousIndex_ = 0;
    TextRunCache::Recorder* recorder_;
};

Vec2 ToVec2(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

/// A glyph's quad, from where its ink lies in the atlas, whose page is the shader.
void R_RetailAtlasDraw(const GlyphAtlas& atlas, const Shader& page, const PixelRect& extent, int atlasX, int atlasY,
                       Vec2 pen) {
    if (extent.IsEmpty()) return;
    const Vec2 size = ToVec2(extent.width, extent.height);
    const Vec2 first = ToVec2(atlasX, atlasY);
    const Vec2 last = first + size;
    // Texture coordinates are fractions of the whole atlas: ink 16 wide at x 128 in an atlas 512
    // wide runs from 0.25 to 0.28125.
    const Vec2 whole = ToVec2(atlas.Width(), atlas.Height());
    R_QueueStretchedPic(page, {.corner = pen + ToVec2(extent.x, extent.y),
                               .size = size,
                               .coordsFrom = {first.x / whole.x, first.y / whole.y},
                               .coordsTo = {last.x / whole.x, last.y / whole.y}});
}

/// Of the atlas as it is now; adding a glyph may give it another.
const Shader& R_RetailAtlasPage(const GlyphAtlas& atlas) { return *R_GetShaderByHandle(atlas.PageShader()); }

/// A blank counts as a point on the baseline.
TextBounds R_RetailTextBounds(TextWalk walk) {
    // Starting from zeros, the box takes in the origin even when the ink begins to the right of
    // it.
    TextBounds bounds{};
    while (const AtlasGlyph* glyph = walk.Next(false)) bounds = R_AddGlyphToBounds(bounds, glyph->extent, walk.Pen());
    return bounds;
}

// The style's slot must already be resolved to a filled one. The generation is taken before the
// walk, for Finish to compare with the one after it.
TextRunCache::Recorder RecorderFor(RetailFaces& faces, std::string_view text, const RunStyle& style) {
    return {faces.runs, text, style, faces.slots[style.glyphs.faceSlot].get(), faces.atlas.Generation()};
}

/// A glyph whose advance would pass the right limit ends the text; the limit learns where the last one ended.
bool StopsAtLimit(float* rightLimit, float reached, float end) {
    // A glyph that ends exactly on the limit still fits. With a limit of 100 and the last glyph
    // ending at 92, one that would end at 101 stops the text and sets the limit to 92; a text that
    // fits leaves the limit alone.
    if (!rightLimit || !(end > *rightLimit)) return false;
    *rightLimit = reached;
    return true;
}

void DrawKeptRun(const GlyphAtlas& atlas, const TextRun& run, Vec2 start, float* rightLimit, bool applyColors) {
    // Drawing a kept text adds no glyphs.
    const Shader& page = R_RetailAtlasPage(atlas);
    // If not even the first glyph fits, the limit becomes the text's start.
    float reached = start.x;
    for (const RunStep& step : run.steps) {
        if (!step.IsGlyph()) {
            if (applyColors) RE_SetDrawColor(B_TextColor(step.colorCode).data());
            continue;
        }
        const float pen = start.x + step.pen;
        if (StopsAtLimit(rightLimit, reached, pen + step.advance)) return;
        R_RetailAtlasDraw(atlas, page, step.extent, step.atlasX, step.atlasY, {pen, start.y});
        reached = pen + step.advance;
    }
}

/// True when the walk reached the end of the text.
bool DrawWalkedText(RetailFaces& faces, TextWalk walk, Vec2 start, float* rightLimit, bool applyColors) {
    for (float reached = start.x; const AtlasGlyph* glyph = walk.Next(applyColors); reached = walk.End()) {
        // Reported as unfinished so that the caller does not keep the run: the cache's key has no
        // right limit, and a later call with more room would find a text cut short.
        if (StopsAtLimit(rightLimit, reached, walk.End())) return false;
        R_RetailAtlasDraw(faces.atlas, R_RetailAtlasPage(faces.atlas), glyph->extent, glyph->atlasX, glyph->atlasY,
                          {walk.Pen(), start.y});
    }
    return true;
}

template <typename Value>
void SetIfWanted(Value* out, Value value) {
    if (out) *out = value;
}

}  // namespace

void RE_DrawTTFText(int x, int y, const char* text, int face, float size, int maxCharacters, float* rightLimit,
                    bool ignoreColorCodes) {
    RetailFaces* faces = R_RetailFaces();
    if (!faces || !text) return;
    const Vec2 start = ToVec2(x, y);
    const RunStyle style = StyleOf(*faces, face, size, maxCharacters);
    // Position, right limit and colour choice are not part of the key, as they are applied while
    // drawing; one kept run serves them all.
    if (const std::optional<TextRun> run = faces->runs.Find(text, style, faces->atlas.Generation())) {
        DrawKeptRun(faces->atlas, *run, start, rightLimit, !ignoreColorCodes);
    } else {
        TextRunCache::Recorder recorder = RecorderFor(*faces, text, style);
        if (DrawWalkedText(*faces, {*faces, style, text, start.x, &recorder}, start, rightLimit, !ignoreColorCodes)) {
            recorder.Finish(faces->atlas.Generation());
        }
    }
    // Needed after a kept run too, since RE_MeasureTTFText may have added the run's glyphs to the
    // atlas without making this call.
    faces->atlas.R_RetailAtlasUpdate();
}

void RE_MeasureTTFText(const char* text, const char* end, int face, float size, int maxCharacters, TextBounds* bounds) {
    // Cleared first, so that the early return below leaves empty bounds rather than the caller's
    // old values.
    SetIfWanted(bounds, {});
    RetailFaces* faces = R_RetailFaces();
    if (!faces || !text || !bounds) return;
    const RunStyle style = StyleOf(*faces, face, size, maxCharacters);
    // Without an end the text runs to its terminator; an end before the start measures nothing.
    const std::string_view measured = end ? std::string_view(text, std::max(text, end)) : text;
    if (const std::optional<TextRun> run = faces->runs.Find(measured, style, faces->atlas.Generation())) {
        *bounds = run->bounds;
    } else {
        TextRunCache::Recorder recorder = RecorderFor(*faces, measured, style);
        *bounds = R_RetailTextBounds({*faces, style, measured, 0, &recorder});
        // Measuring has no right limit, so the walk has covered all that the style allows and can
        // be offered for keeping.
        recorder.Finish(faces->atlas.Generation());
    }
    // Set on both paths, because the bounds of a run leave the ascent 0. It comes from the
    // resolved face, even when fallback faces lent some glyphs.
    bounds->ascent = faces->slots[style.glyphs.faceSlot]->Metrics().ascender * size;
}

// Each output may be null. The slot is resolved as for drawing, so an empty slot reports the
// metrics of the face that would stand in for it.
bool RE_GetTTFMetrics(int face, float size, float* ascender, float* descender, float* lineHeight) {
    const RetailFaces* faces = R_RetailFaces();
    const bool known = faces && size > 0;
    const GlyphKey style = known ? StyleOf(*faces, face, size, kWholeText).glyphs : GlyphKey{};
    const auto metrics = known ? faces->slots[style.faceSlot]->Metrics() : TrueTypeFace::LineMetrics{};
    // Scales by the size as rounded to tenths, the one the glyphs are made for.
    SetIfWanted(ascender, metrics.ascender * style.Size());
    SetIfWanted(descender, metrics.descender * style.Size());
    SetIfWanted(lineHeight, metrics.lineHeight * style.Size());
    return known;
}

// Without faces, the sizes and the handle are all 0.
ShaderHandle RE_GetTTFStatus(int* atlasWidth, int* atlasHeight) {
    const RetailFaces* faces = R_RetailFaces();
    SetIfWanted(atlasWidth, faces ? faces->atlas.Width() : 0);
    SetIfWanted(atlasHeight, faces ? faces->atlas.Height() : 0);
    return faces ? faces->atlas.PageShader() : 0;
}
