#include <emmintrin.h>

#include "renderer/common/tessellator/tessellator.h"

namespace {

constexpr size_t kWordsPerVector = sizeof(__m128i) / sizeof(uint32_t);
constexpr size_t kHalfWordsPerVector = sizeof(__m128i) / sizeof(uint16_t);

__m128i Load(const void* from) { return _mm_loadu_si128(static_cast<const __m128i*>(from)); }
void Store(uint32_t* to, __m128i words) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), words); }

/// Where the next index of the batch goes.
uint32_t* NextIndex() { return tess.indexes.data() + tess.indexCount; }

/// Writes the indexes to `to`, each counted on from the first vertex, a vector's worth at a time. Surfaces have a few
/// dozen indexes: what is left after the whole vectors is done as one more vector that ends with the last index, and
/// rewrites with the same values those of the one before that it overlaps. Only a surface with fewer indexes than a
/// vector holds takes them one by one.
template <size_t kPerVector, typename Index, typename RebaseVector>
void RebaseIndexes(std::span<const Index> indexes, uint32_t firstVertex, uint32_t* to, RebaseVector rebase) {
    const size_t count = indexes.size();
    if (count < kPerVector) {
        for (size_t i = 0; i < count; ++i) to[i] = firstVertex + indexes[i];
        return;
    }
    for (size_t i = 0; i + kPerVector <= count; i += kPerVector) rebase(to + i, &indexes[i]);
    if (count % kPerVector != 0) rebase(to + count - kPerVector, &indexes[count - kPerVector]);
}

}  // namespace

void RB_AppendIndexes(std::span<const uint32_t> indexes, uint32_t firstVertex) {
    RebaseIndexes<kWordsPerVector>(indexes, firstVertex, NextIndex(), [&](uint32_t* to, const uint32_t* from) {
        Store(to, _mm_add_epi32(Load(from), _mm_set1_epi32(static_cast<int32_t>(firstVertex))));
    });
    tess.indexCount += static_cast<int>(indexes.size());
}

void RB_AppendIndexes(std::span<const uint16_t> indexes, uint32_t firstVertex) {
    R_RebaseIndexes(indexes, firstVertex, NextIndex());
    tess.indexCount += static_cast<int>(indexes.size());
}

void R_RebaseIndexes(std::span<const uint16_t> indexes, uint32_t firstVertex, uint32_t* to) {
    RebaseIndexes<kHalfWordsPerVector>(indexes, firstVertex, to, [&](uint32_t* into, const uint16_t* from) {
        const __m128i offset = _mm_set1_epi32(static_cast<int32_t>(firstVertex));
        const __m128i halves = Load(from);
        Store(into, _mm_add_epi32(_mm_unpacklo_epi16(halves, _mm_setzero_si128()), offset));
        Store(into + kWordsPerVector, _mm_add_epi32(_mm_unpackhi_epi16(halves, _mm_setzero_si128()), offset));
    });
}
