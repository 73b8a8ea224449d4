/*
 * Sums a text's lower-cased bytes, each times a weight that rises from 119, and folds the sum into
 * one of 512 buckets.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text/text.h"

/// Ignores case.
constexpr uint32_t Menu_NameSum(std::string_view text) {
    constexpr uint32_t kFirstWeight = 119;
    uint32_t sum = 0;
    uint32_t weight = kFirstWeight;
    for (const char c : text) sum += static_cast<uint8_t>(B_ToLower(c)) * weight++;
    return sum;
}

constexpr uint32_t kKeywordBuckets = 512;

constexpr uint32_t Menu_KeywordHash(std::string_view text) {
    const uint32_t sum = Menu_NameSum(text);
    // "ab" sums to 97 * 119 + 98 * 120 = 23303; 23303 ^ 22 ^ 0 is 23313, which gives bucket 273.
    return (sum ^ (sum >> 10) ^ (sum >> 20)) % kKeywordBuckets;
}
