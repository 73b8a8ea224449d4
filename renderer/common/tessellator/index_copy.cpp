#include <emmintrin.h>

#include "renderer/common/tessellator/tessellator.h"

namespace {

constexpr size_t kWordsPerVector = sizeof(__m128i) / sizeof(uint32_t);
constexpr size_t kHalfWordsPerVector = sizeof(__m128i) / sizeof(uint16_t);

__m128i Load(const void* from) { return _mm_loadu_si128(static_cast<const __m128i*>(from)); }
void Store(uint32_t* to, __m128i words) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), words); }

/// Where the next index of the batch goes.
uint32_t* NextIndex() { return tess.indexes.data() + tess.indexCount; }

}  // namespace

void RB_AppendIndexes(std::span<const uint32_t> indexes, uint32_t firstVertex) {
    uint32_t* to = NextIndex();
    const __m128i offset = _mm_set1_epi32(static_cast<int32_t>(firstVertex));
    size_t i = 0;
    for (; i + kWordsPerVector <= indexes.size(); i += kWordsPerVector) {
        Store(to + i, _mm_add_epi32(Load(&indexes[i]), offset));
    }
    for (; i < indexes.size(); ++i) to[i] = firstVertex + indexes[i];
    tess.indexCount += static_cast<int>(indexes.size());
}

void RB_AppendIndexes(std::span<const uint16_t> indexes, uint32_t firstVertex) {
    uint32_t* to = NextIndex();
    const __m128i offset = _mm_set1_epi32(static_cast<int32_t>(firstVertex));
    size_t i = 0;
    for (; i + kHalfWordsPerVector <= indexes.size(); i += kHalfWordsPerVector) {
        const __m128i halves = Load(&indexes[i]);
        Store(to + i, _mm_add_epi32(_mm_unpacklo_epi16(halves, _mm_setzero_si128()), offset));
        Store(to + i + kWordsPerVector, _mm_add_epi32(_mm_unpackhi_epi16(halves, _mm_setzero_si128()), offset));
    }
    for (; i < indexes.size(); ++i) to[i] = firstVertex + indexes[i];
    tess.indexCount += static_cast<int>(indexes.size());
}
