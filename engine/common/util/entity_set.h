/*
 * Keeps one bit for each entity number in an array of 64-bit words, so that joining, intersecting
 * and subtracting sets works on 64 numbers at a time. Every access goes through Word and Bit,
 * which check no range: a number must be at least 0 and below the entity limit.
 */
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "abi/game/limits.h"

/// A set of entity numbers.
class EntitySet {
public:
    /// The entities numbered below `count`.
    static constexpr EntitySet Below(int count) {
        EntitySet below;
        for (int number = 0; number < count; ++number) below.Add(number);
        return below;
    }

    bool Has(int number) const { return words_[Word(number)] & Bit(number); }
    constexpr void Add(int number) { words_[Word(number)] |= Bit(number); }
    void Remove(int number) { words_[Word(number)] &= ~Bit(number); }

    EntitySet& operator|=(const EntitySet& other) {
        for (size_t word = 0; word < words_.size(); ++word) words_[word] |= other.words_[word];
        return *this;
    }
    EntitySet& operator&=(const EntitySet& other) {
        for (size_t word = 0; word < words_.size(); ++word) words_[word] &= other.words_[word];
        return *this;
    }
    /// Takes out every member of the other set.
    EntitySet& operator-=(const EntitySet& other) {
        for (size_t word = 0; word < words_.size(); ++word) words_[word] &= ~other.words_[word];
        return *this;
    }

    int Count() const {
        int count = 0;
        for (const uint64_t word : words_) count += std::popcount(word);
        return count;
    }

    /// In rising order.
    template <typename Visitor>
    void ForEach(Visitor visit) const {
        for (size_t word = 0; word < words_.size(); ++word) {
            // Each turn clears the lowest set bit: 10100 in binary visits 2, leaves 10000 and
            // visits 4. The word is a copy, so a visitor may remove members of it without
            // upsetting the walk.
            for (uint64_t bits = words_[word]; bits; bits &= bits - 1) {
                visit(static_cast<int>(word) * kWordBits + std::countr_zero(bits));
            }
        }
    }

private:
    static constexpr int kWordBits = 64;
    // Number 70 lies in word 1, at bit 6.
    static constexpr size_t Word(int number) { return static_cast<size_t>(number) / kWordBits; }
    static constexpr uint64_t Bit(int number) { return uint64_t{1} << static_cast<unsigned>(number) % kWordBits; }

    // The division drops a remainder, so the limit has to be a multiple of 64 for every number to
    // have its bit.
    std::array<uint64_t, kMaxGameEntities / kWordBits> words_{};
};
