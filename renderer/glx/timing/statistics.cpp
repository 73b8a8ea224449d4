/*
 * Counts what the back end draws and prints the figures for the reports. Draws, delegations,
 * batches and post passes go straight into glxTiming, while material stages go through stageRun,
 * which holds back repeats of one shape and adds them later as a sum. Code that reads the material
 * figures must therefore call stageRun.Apply first, as both printers of them do. Batches and
 * stages are also counted in short lists of hot shaders and hot material keys, where a newcomer
 * can push out the entry with the fewest indexes.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#include "base/math/scalar.h"
#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/glx/core/counting.h"
#include "renderer/glx/core/report_text.h"
#include "renderer/glx/timing/post_counters.h"
#include "renderer/glx/timing/timing_state.h"

namespace {

// A name's position is the number of its kind, so the order must follow the numbers that callers
// pass. The array size is fixed by the constant, so a forgotten name would still compile and leave
// a null pointer at the end.
constexpr const char* kDrawKindNames[kGLxDrawKinds] = {"generic", "vbo-device", "vbo-soft", "debug", "stream-generic"};
constexpr const char* kDelegationNames[kGLxDelegationKinds] = {"generic", "vbo-device", "vbo-soft", "draw-array"};
constexpr const char* kMaterialKindNames[] = {"generic", "vbo"};

/// A stage draws a second texture when either of these is set.
constexpr uint32_t kSecondBundleFlags = kGLxStageMultitexture | kGLxStageCoords1;

// Values outside the range land in the nearest end bucket instead of being dropped: with 9
// buckets, 12 goes to bucket 8 and -1 to bucket 0. This is why the reports label some last buckets
// with a plus.
int Bucket(int value, int buckets) { return std::clamp(value, 0, buckets - 1); }

// The amount is a number of indexes or items. Both callers turn away amounts of 0 or less first,
// so a call is never counted without any work.
void CountCall(GLxCallTally& tally, int amount) {
    GLX_Add(tally.calls, 1);
    GLX_Add(tally.amount, amount);
}

void CopyName(char (&field)[kGLxShaderNameSize], const char* name) { B_Format(field, "%s", GLX_ShaderLabel(name)); }

/// Remembers where a stage key was last found among the hot entries, so that the usual stage finds its entry with
/// one comparison. A remembered place is checked before it is trusted, since entries change hands.
class HotKeyPlaces {
public:
    // Marks a place where no key has been found yet. It cannot be 0, which is the position of the
    // first hot entry.
    static constexpr int kNone = -1;
    /// Enough for the stage shapes of a scene to seldom share a place.
    static constexpr int kCount = 256;

    HotKeyPlaces() { places_.fill(kNone); }
    // Keys whose hashes agree modulo kCount share a place: hashes 5 and 261 both use place 5. The
    // caller gets a reference, and writes the position it found through it.
    int& At(uint32_t hash) { return places_[hash % kCount]; }

private:
    std::array<int, kCount> places_;
} hotKeyPlaces;

/// Where a new name or key goes: the first empty entry, else the coolest when this one is hotter.
template <typename Entry, size_t Count>
Entry* Vacancy(std::array<Entry, Count>& hot, Entry* empty, int indexes) {
    if (empty) return empty;
    // The least total of indexes is compared with the indexes of this one batch or stage. If the
    // coolest entry has gathered 300, a newcomer with 300 is turned away and one with 301 takes
    // its place.
    Entry& coolest = *std::ranges::min_element(hot, {}, &Entry::indexes);
    if (coolest.indexes >= static_cast<uint32_t>(indexes)) return nullptr;
    // The old owner's sums are dropped, not passed on. The cleared count also tells the caller
    // that the entry needs a new name or key.
    coolest = {};
    return &coolest;
}

/// The entry to count this batch in, or null when it is not among the hottest. Names are told apart by their
/// length first: most batches are of shaders outside the list, and most names differ in length.
GLxHotShader* HotShaderFor(const char* name, int indexes) {
    auto& hot = glxTiming.batches.hot;
    const size_t length = std::strlen(name);
    GLxHotShader* empty = nullptr;
    for (GLxHotShader& entry : hot) {
        if (!entry.batches) {
            // The search goes on past an empty entry, so that a name standing further along would
            // be found and not entered a second time.
            if (!empty) empty = &entry;
        } else if (entry.nameLength == length && std::memcmp(entry.name, name, length) == 0) {
            return &entry;
        }
    }
    return Vacancy(hot, empty, indexes);
}

uint32_t HashOf(const GLxHotKeyShape& key) {
    // The key is hashed as raw words, so it must be a whole number of them and free of padding.
    // Padding bytes could differ between equal keys and send them to different places.
    static_assert(sizeof(GLxHotKeyShape) % sizeof(uint32_t) == 0 &&
                  std::has_unique_object_representations_v<GLxHotKeyShape>);
    std::array<uint32_t, sizeof(GLxHotKeyShape) / sizeof(uint32_t)> words;
    std::memcpy(words.data(), &key, sizeof key);
    return GLX_HashWords(words);
}

GLxHotMaterialKey* HotKeyFor(const GLxHotKeyShape& key, int indexes) {
    auto& hot = glxTiming.materials.hot;
    int& place = hotKeyPlaces.At(HashOf(key));
    if (place != HotKeyPlaces::kNone) {
        GLxHotMaterialKey& known = hot[static_cast<size_t>(place)];
        // The entry may have been cleared or passed to another key since the place was noted.
        // Either makes this test fail, and the full search below decides instead.
        if (known.stages && known.key == key) return &known;
    }
    GLxHotMaterialKey* empty = nullptr;
    for (GLxHotMaterialKey& entry : hot) {
        if (!entry.stages) {
            if (!empty) empty = &entry;
        } else if (entry.key == key) {
            place = static_cast<int>(&entry - hot.data());
            return &entry;
        }
    }
    GLxHotMaterialKey* chosen = Vacancy(hot, empty, indexes);
    // A new owner's place is noted at once, so its next stage finds it without a search. When the
    // key gets no entry the old note stays, which does no harm because it is checked before use.
    if (chosen) place = static_cast<int>(chosen - hot.data());
    return chosen;
}

void CountFeatures(uint32_t flags, int64_t stages) {
    auto& features = glxTiming.materials.features;
    // Visits only the bits that are set, lowest first: left &= left - 1 clears the bit just
    // counted. Flags of binary 1010 add to features[1] and then to features[3]. The mask drops
    // bits that have no counter, which would otherwise index past the array.
    for (uint32_t left = flags & ((1u << kGLxStageFeatureBits) - 1); left; left &= left - 1) {
        GLX_Add(features[std::countr_zero(left)], stages);
    }
}

// When no second texture is drawn, its fields get fixed values. Whatever the caller left in them
// then cannot spread one kind of stage over several hot keys.
GLxHotKeyShape KeyOf(const GLxStageStatistics& stage, bool secondBundle) {
    return {.kind = static_cast<int>(stage.kind),
            .featureFlags = stage.featureFlags,
            .stateBits = stage.stateBits,
            .rgbGen = stage.rgbGen,
            .alphaGen = stage.alphaGen,
            .coordGen0 = stage.coordGen0,
            .coordGen1 = secondBundle ? stage.coordGen1 : -1,
            .texMods0 = stage.texMods0,
            .texMods1 = secondBundle ? stage.texMods1 : 0};
}

bool HasSecondBundle(const GLxStageStatistics& stage) { return stage.featureFlags & kSecondBundleFlags; }

/// Counts `stages` stages of one shape, of so many vertices and indexes in all, everywhere but in the hot keys. Each
/// counter only ever grows and stops at its largest value, so a sum counts as its parts would one by one.
void CountStageShape(const GLxStageStatistics& shape, int64_t stages, int64_t verts, int64_t indexes) {
    GLxMaterialStatistics& materials = glxTiming.materials;
    const bool secondBundle = HasSecondBundle(shape);
    GLX_Add(materials.stages, stages);
    GLX_Add(materials.indexes, indexes);
    GLX_Add(materials.verts, verts);
    GLX_Add(shape.kind == GLxStageKind::kWorldBuffer ? materials.worldBuffer : materials.generic, stages);
    CountFeatures(shape.featureFlags, stages);
    GLX_Add(materials.rgbGens[Bucket(shape.rgbGen, kGLxGenBuckets)], stages);
    GLX_Add(materials.alphaGens[Bucket(shape.alphaGen, kGLxGenBuckets)], stages);
    GLX_Add(materials.coordGens[Bucket(shape.coordGen0, kGLxGenBuckets)], stages);
    // Both textures count in the same histogram, so its sum can be greater than the number of
    // stages.
    if (secondBundle) GLX_Add(materials.coordGens[Bucket(shape.coordGen1, kGLxGenBuckets)], stages);
    const int texMods = shape.texMods0 + (secondBundle ? shape.texMods1 : 0);
    // The modifiers of both textures are added before the bucket is chosen: 2 on the first and 1
    // on the second count as 3. Those of an undrawn second texture are ignored.
    GLX_Add(materials.texModHistogram[Bucket(texMods, kGLxPassBuckets)], stages);
}

void AddToHotKey(GLxHotMaterialKey& hot, int64_t stages, int64_t verts, int64_t indexes) {
    GLX_Add(hot.stages, stages);
    GLX_Add(hot.indexes, indexes);
    GLX_Add(hot.verts, verts);
}

/// The hot entry that a stage of this key is counted in, or null when the key is not among the hottest.
GLxHotMaterialKey* CountInHotKey(const GLxHotKeyShape& key, int verts, int indexes) {
    GLxHotMaterialKey* hot = HotKeyFor(key, indexes);
    if (!hot) return nullptr;
    // An entry without stages is either empty or just taken over. It must get its key before the
    // first count, since from then on HotKeyFor takes it as used and compares the key.
    if (!hot->stages) hot->key = key;
    AddToHotKey(*hot, 1, verts, indexes);
    return hot;
}

/// The stages drawn in a row after one of the same shape, which are counted as one sum when the run ends or the
/// figures are read. The drawing of a view gives many such runs, and a stage that continues one costs a comparison
/// and three additions. The first stage of a run is counted at once, and settles its key's hot entry: no other key
/// can take that entry while the run lasts, so the later stages go to the same one. A key outside the hottest starts
/// no run, since any of its stages may yet take the coolest entry's place.
class StageRun {
public:
    // Takes the stage into the run when it has the run's shape, and otherwise changes nothing. A
    // false return leaves the caller to end the run and count the stage itself.
    bool Extends(const GLxStageStatistics& stage) {
        // Without a hot entry there is no run to extend. A changed stage count means that the
        // figures were cleared meanwhile, so the old run must not gather more.
        if (!hot_ || glxTiming.materials.stages != stagesCounted_ || !SameShape(stage)) return false;
        ++stages_;
        verts_ += static_cast<uint64_t>(stage.verts);
        indexes_ += static_cast<uint64_t>(stage.indexes);
        return true;
    }

    // Call this after the first stage has been counted, because the stage count noted here is what
    // Extends and Apply later compare with. A null hot entry is allowed, and makes Extends refuse
    // whatever follows.
    void Begin(const GLxStageStatistics& first, GLxHotMaterialKey* hot) {
        shape_ = first;
        hot_ = hot;
        stagesCounted_ = glxTiming.materials.stages;
    }

    /// Counts the run's later stages, unless the figures were cleared since it began, which clears them too. The
    /// figures' count of stages tells: a run holds it as the first stage left it, and only a run's end moves it on.
    void Apply() {
        if (stages_ && glxTiming.materials.stages == stagesCounted_) {
            const auto verts = static_cast<int64_t>(verts_), indexes = static_cast<int64_t>(indexes_);
            // Only the later stages are added, as the first is already in the figures. Of four
            // equal stages with 6 indexes each, one was counted at once, and this adds the other 3
            // with 18 indexes.
            CountStageShape(shape_, stages_, verts, indexes);
            AddToHotKey(*hot_, stages_, verts, indexes);
        }
        *this = StageRun{};
    }

private:
    // Vertices and indexes are left out, since they are summed and may differ from stage to stage.
    // The second texture's fields are compared even when unused, so two stages with the same hot
    // key can still belong to different runs.
    bool SameShape(const GLxStageStatistics& stage) const {
        return stage.kind == shape_.kind && stage.featureFlags == shape_.featureFlags &&
               stage.stateBits == shape_.stateBits && stage.rgbGen == shape_.rgbGen &&
               stage.alphaGen == shape_.alphaGen && stage.coordGen0 == shape_.coordGen0 &&
               stage.coordGen1 == shape_.coordGen1 && stage.texMods0 == shape_.texMods0 &&
               stage.texMods1 == shape_.texMods1;
    }

    // Its own vertices and indexes are those of the first stage, and are not used when the run is
    // applied.
    GLxStageStatistics shape_{};
    GLxHotMaterialKey* hot_ = nullptr;
    uint32_t stagesCounted_ = 0;
    int64_t stages_ = 0;
    uint64_t verts_ = 0, indexes_ = 0;
} stageRun;

void PrintLifetime() {
    const GLxTimingLifetime& lifetime = glxTiming.lifetime;
    R_Print("  frames observed: %u\n", lifetime.framesObserved);
    R_Print("  backend timer queries: %u\n", lifetime.backendQueries);
    R_Print("  last backend GPU time: %s\n", GLX_GpuTimingStatusText());
    R_Print("  timer query unavailable frames: %u\n", lifetime.backendUnavailableFrames);
    R_Print("  timer query ring-full skips: %u\n", lifetime.backendRingSkips);
    const GLxPostPassCounters& post = glxTiming.post;
    R_Print("  post pass counters: blits %u, binds %u, clears %u, fullscreen passes %u\n", post.blits, post.binds,
            post.clears, post.fullscreenPasses);
    R_Print("  pass timer queries: active %s, queries %u, unavailable frames %u, ring-full skips %u\n",
            GLX_YesNo(GLX_GpuTimingPassQueriesAllocated()), lifetime.passQueries, lifetime.passUnavailableFrames,
            lifetime.passRingSkips);
    GLX_GpuTimingPrintPasses("  pass GPU timings:");
}

void PrintDraws() {
    R_Print("  draw calls: %u, indexes: %u\n", glxTiming.draws.calls, glxTiming.draws.amount);
    for (int kind = 0; kind < kGLxDrawKinds; ++kind) {
        const GLxCallTally& tally = glxTiming.drawKinds[kind];
        R_Print("  draw calls %s: %u calls, %u indexes\n", kDrawKindNames[kind], tally.calls, tally.amount);
    }
    R_Print("  ownership legacy delegation: %u calls, %u items\n", glxTiming.delegation.calls,
            glxTiming.delegation.amount);
    for (int kind = 0; kind < kGLxDelegationKinds; ++kind) {
        const GLxCallTally& tally = glxTiming.delegationKinds[kind];
        // Delegation kinds that never occurred are left out, while the draw kinds above are
        // printed even at zero.
        if (tally.calls) R_Print("    %s: %u calls, %u items\n", kDelegationNames[kind], tally.calls, tally.amount);
    }
}

void PrintSortHistogram(const GLxShaderBatchStatistics& batches) {
    // Without a single count the line would be a bare heading, so it is not printed at all.
    const bool any = batches.otherSorts || std::ranges::any_of(batches.sortHistogram, [](uint32_t n) { return n; });
    if (!any) return;
    char text[1024] = "  shader sort histogram:";
    for (int sort = 0; sort < kGLxSortBuckets; ++sort) {
        if (batches.sortHistogram[sort]) B_AppendFormat(text, " %i=%u", sort, batches.sortHistogram[sort]);
    }
    if (batches.otherSorts) B_AppendFormat(text, " other=%u", batches.otherSorts);
    R_Print("%s\n", text);
}

void PrintBatches() {
    const GLxShaderBatchStatistics& batches = glxTiming.batches;
    R_Print("  shader batches: %u, verts %u, indexes %u, stage passes %u\n", batches.batches, batches.verts,
            batches.indexes, batches.stagePasses);
    R_Print("  shader batches generic/vbo: %u/%u\n", batches.generic, batches.worldBuffer);
    R_Print("  shader batches fog/multitexture/polygonoffset: %u/%u/%u\n", batches.fog, batches.multitexture,
            batches.polygonOffset);
    R_Print("  largest shader batch: %s, %u verts, %u indexes\n", GLX_TextOr(batches.largestName, "n/a"),
            batches.largestVerts, batches.largestIndexes);
    const auto& passes = batches.passHistogram;
    R_Print("  shader pass histogram: p0=%u p1=%u p2=%u p3=%u p4=%u p5=%u p6=%u p7=%u p8+=%u\n", passes[0], passes[1],
            passes[2], passes[3], passes[4], passes[5], passes[6], passes[7], passes[8]);
    PrintSortHistogram(batches);
    int number = 0;
    for (const GLxHotShader& entry : batches.hot) {
        if (!entry.batches) continue;
        // The counter also serves as the flag for the heading: the first used entry finds it at 0,
        // prints the heading and becomes #1. A list without used entries prints neither.
        if (number++ == 0) R_Print("  hot shaders by index pressure:\n");
        R_Print("    #%i: %s, %u batches, %u verts, %u indexes\n", number, entry.name, entry.batches, entry.verts,
                entry.indexes);
    }
}

void PrintGenHistograms(const GLxMaterialStatistics& materials) {
    char text[1024] = "  material gen histograms:";
    bool any = false;
    for (int value = 0; value < kGLxGenBuckets; ++value) {
        const uint32_t rgb = materials.rgbGens[value], alpha = materials.alphaGens[value];
        const uint32_t coords = materials.coordGens[value];
        // One row holds the three kinds of generator that share a number, and is dropped only when
        // all three are zero. Counts of 5, 0 and 2 for number 3 print as "3=rgb5/a0/tc2".
        if (!rgb && !alpha && !coords) continue;
        B_AppendFormat(text, " %i=rgb%u/a%u/tc%u", value, rgb, alpha, coords);
        any = true;
    }
    if (any) R_Print("%s\n", text);
}

void PrintMaterials() {
    // Adds the stages still held back in the current run, which the figures below would otherwise
    // lack.
    stageRun.Apply();
    const GLxMaterialStatistics& materials = glxTiming.materials;
    // f[n] counts the stages whose feature flags had bit n set, so the labels in the two format
    // strings have to keep the order of the bits.
    const auto& f = materials.features;
    R_Print("  material stages: %u, verts %u, indexes %u\n", materials.stages, materials.verts, materials.indexes);
    R_Print("  material stages generic/vbo: %u/%u\n", materials.generic, materials.worldBuffer);
    R_Print("  material flags mt/depthfrag/blend/atest/depthwrite/lightmap: %u/%u/%u/%u/%u/%u\n", f[0], f[1], f[2],
            f[3], f[4], f[5]);
    R_Print("  material flags anim/video/screen/dlight/texmod/env/st0/st1: %u/%u/%u/%u/%u/%u/%u/%u\n", f[6], f[7], f[8],
            f[9], f[10], f[11], f[12], f[13]);
    const auto& t = materials.texModHistogram;
    R_Print("  material texmod histogram: t0=%u t1=%u t2=%u t3=%u t4=%u t5=%u t6=%u t7=%u t8+=%u\n", t[0], t[1], t[2],
            t[3], t[4], t[5], t[6], t[7], t[8]);
    PrintGenHistograms(materials);
    int number = 0;
    for (const GLxHotMaterialKey& entry : materials.hot) {
        if (!entry.stages) continue;
        if (number++ == 0) R_Print("  hot material keys by index pressure:\n");
        const GLxHotKeyShape& key = entry.key;
        R_Print("    #%i: %s state 0x%08x flags 0x%04x rgb %i alpha %i tc %i/%i texmods %i/%i, %u stages, %u verts, "
                "%u indexes\n",
                number, GLX_NameIn(kMaterialKindNames, key.kind), key.stateBits, key.featureFlags, key.rgbGen,
                key.alphaGen, key.coordGen0, key.coordGen1, key.texMods0, key.texMods1, entry.stages, entry.verts,
                entry.indexes);
    }
}

}  // namespace

void GLX_StatsCountDraw(int indexes, int kind) {
    // An empty draw is not counted as a call either.
    if (indexes <= 0) return;
    CountCall(glxTiming.draws, indexes);
    if (B_InRange(kind, kGLxDrawKinds)) CountCall(glxTiming.drawKinds[kind], indexes);
}

void GLX_StatsCountDelegation(int kind, int items) {
    if (items <= 0) return;
    CountCall(glxTiming.delegation, items);
    if (B_InRange(kind, kGLxDelegationKinds)) CountCall(glxTiming.delegationKinds[kind], items);
}

void GLX_CountPostBlit() { GLX_Add(glxTiming.post.blits, 1); }
void GLX_CountPostBind() { GLX_Add(glxTiming.post.binds, 1); }
void GLX_CountPostClear() { GLX_Add(glxTiming.post.clears, 1); }
void GLX_CountPostFullscreenPass() { GLX_Add(glxTiming.post.fullscreenPasses, 1); }

void GLX_StatsRecordShaderBatch(const char* shaderName, int sort, int stagePasses, int verts, int indexes,
                                uint32_t batchFlags) {
    // Later code relies on positive numbers here: the index count is cast to unsigned for the
    // comparisons with the largest batch and the coolest entry, where a negative one would look
    // enormous.
    if (verts <= 0 || indexes <= 0) return;
    GLxShaderBatchStatistics& batches = glxTiming.batches;
    GLX_Add(batches.batches, 1);
    GLX_Add(batches.indexes, indexes);
    GLX_Add(batches.verts, verts);
    GLX_Add(batches.stagePasses, stagePasses);
    GLX_Add(batchFlags & kGLxBatchWorldBuffer ? batches.worldBuffer : batches.generic, 1);
    if (batchFlags & kGLxBatchFogPass) GLX_Add(batches.fog, 1);
    if (batchFlags & kGLxBatchMultitexture) GLX_Add(batches.multitexture, 1);
    if (batchFlags & kGLxBatchPolygonOffset) GLX_Add(batches.polygonOffset, 1);
    GLX_Add(batches.passHistogram[Bucket(stagePasses, kGLxPassBuckets)], 1);
    // A sort value outside the histogram is not clamped into an end bucket, as the pass count is,
    // but gathered under its own counter and printed as "other".
    GLX_Add(B_InRange(sort, kGLxSortBuckets) ? batches.sortHistogram[sort] : batches.otherSorts, 1);
    // Only a strictly larger batch replaces the record, so among equals the first keeps its name.
    if (static_cast<uint32_t>(indexes) > batches.largestIndexes) {
        batches.largestIndexes = indexes;
        batches.largestVerts = verts;
        CopyName(batches.largestName, shaderName);
    }
    const char* name = GLX_ShaderLabel(shaderName);
    GLxHotShader* hot = HotShaderFor(name, indexes);
    if (!hot) return;
    // A count of zero marks an entry that HotShaderFor has just given to this shader. The name
    // must be written before the count below makes the entry look used.
    if (!hot->batches) {
        CopyName(hot->name, name);
        hot->nameLength = std::strlen(hot->name);
    }
    GLX_Add(hot->batches, 1);
    GLX_Add(hot->indexes, indexes);
    GLX_Add(hot->verts, verts);
}

void GLX_StatsRecordMaterialStage(const GLxStageStatistics& stage) {
    // This has to come before the run sees the stage, because Extends casts the numbers to
    // unsigned and a negative one would become a huge sum.
    if (stage.verts <= 0 || stage.indexes <= 0) return;
    if (stageRun.Extends(stage)) return;
    // The old run must end before this stage is counted. Counting moves the stage total on, and
    // Apply would then take the figures for cleared and drop the stages it holds.
    stageRun.Apply();
    CountStageShape(stage, 1, stage.verts, stage.indexes);
    // The argument is evaluated first, so the stage is already in its hot entry when the run
    // begins. If the key gets no entry, the next stage is counted in full as well.
    stageRun.Begin(stage, CountInHotKey(KeyOf(stage, HasSecondBundle(stage)), stage.verts, stage.indexes));
}

void GLX_CountShaderBatch(const Shader& shader, int vertexCount, int indexCount, uint32_t batchFlags) {
    const int sort = B_FloatToInt(shader.sort);
    GLX_StatsRecordShaderBatch(shader.name, sort, static_cast<int>(shader.stages.size()), vertexCount, indexCount,
                               batchFlags);
}

void GLX_GpuTimingPrintPasses(const char* lead) {
    char text[1024];
    B_Format(text, "%s", lead);
    for (int pass = 0; pass < kGLxGpuPasses; ++pass) {
        const GLxPassRecord& record = glxTiming.passes[pass];
        // A pass without samples shows "n/a", which tells it apart from one that was measured at
        // 0.000ms.
        GLxTimeText time = "n/a";
        if (record.samples) GLX_FormatTime(time, record.lastMilliseconds);
        B_AppendFormat(text, " %s=%s/%u", GLX_GpuPassName(static_cast<GLxPass>(pass)), time, record.samples);
    }
    R_Print("%s\n", text);
}

void GLX_GpuTimingReport() {
    PrintLifetime();
    PrintDraws();
    PrintBatches();
    PrintMaterials();
}

// Copies no material figures, so the current stage run can stay open.
GLxTimingFigures GLX_GpuTimingFigures() {
    const GLxTimingLifetime& lifetime = glxTiming.lifetime;
    const GLxPostPassCounters& post = glxTiming.post;
    return {.framesObserved = lifetime.framesObserved,
            .backendQueries = lifetime.backendQueries,
            .passQueries = lifetime.passQueries,
            .passUnavailableFrames = lifetime.passUnavailableFrames,
            .passRingSkips = lifetime.passRingSkips,
            .blits = post.blits,
            .binds = post.binds,
            .clears = post.clears,
            .fullscreenPasses = post.fullscreenPasses,
            .shaderBatches = glxTiming.batches.batches,
            .drawCalls = glxTiming.draws.calls,
            .drawIndexes = glxTiming.draws.amount};
}

void GLX_StatsPrintFrameStages() {
    // Ends the current run so that its stages show in this frame's line; the next stage recorded
    // begins a new run.
    stageRun.Apply();
    const GLxMaterialStatistics& materials = glxTiming.materials;
    R_Print("glx: material stages %u generic/%u vbo/%u mt/%u blend/%u texmod/%u env/%u\n", materials.stages,
            materials.generic, materials.worldBuffer, materials.features[0], materials.features[2],
            materials.features[10], materials.features[11]);
}

void GLX_StatsPrintFrameDelegation() {
    // The positions follow kDelegationNames, whose "draw-array" is shortened to "arrays" in this
    // line. Calls of a kind outside that table show only in the totals.
    const auto& kinds = glxTiming.delegationKinds;
    R_Print("glx: ownership legacy delegation %u calls/%u items, generic %u, vbo-device %u, vbo-soft %u, arrays %u\n",
            glxTiming.delegation.calls, glxTiming.delegation.amount, kinds[0].calls, kinds[1].calls, kinds[2].calls,
            kinds[3].calls);
}
