#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// The specialisation constants of a program: 32-bit words, constant i at byte 4 * i.

/// Fills a program's constants by the type that the program reads each as.
template <size_t Count>
struct vk_spec_writer {
    std::array<uint32_t, Count>& words;

    void Float(int number, float value) { words[number] = std::bit_cast<uint32_t>(value); }
    void Int(int number, int value) { words[number] = uint32_t(value); }
    void Unsigned(int number, uint32_t value) { words[number] = value; }
    void Floats(int first, const std::array<float, 3>& values) {
        for (int i = 0; i < 3; ++i) Float(first + i, values[i]);
    }
};

/// The words with the map and the block that a shader stage points at; it must stay where it is while a pipeline
/// is made from it.
template <size_t Count>
struct vk_spec_block {
    std::array<VkSpecializationMapEntry, Count> entries;
    std::array<uint32_t, Count> words;
    VkSpecializationInfo info;

    vk_spec_block() = default;
    explicit vk_spec_block(const std::array<uint32_t, Count>& values) { Set(values); }
    vk_spec_block(const vk_spec_block&) = delete;
    vk_spec_block& operator=(const vk_spec_block&) = delete;

    void Set(const std::array<uint32_t, Count>& values) {
        words = values;
        for (uint32_t i = 0; i < Count; ++i) entries[i] = {i, i * uint32_t(sizeof(uint32_t)), sizeof(uint32_t)};
        info = {uint32_t(Count), entries.data(), sizeof(words), words.data()};
    }
};
