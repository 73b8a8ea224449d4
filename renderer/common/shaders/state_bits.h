/*
 * Packs a pass's blending, depth and alpha test into one 32-bit word. Blend factors and the alpha
 * test are numbers in fields of their own, to be masked with the field's BITS constant and then
 * compared; the depth and line bits are independent flags.
 */
#pragma once

#include <cstdint>

/// How a pass blends and tests. Blending is on when either factor is set.
enum PassStateBits : uint32_t {
    GLS_SRCBLEND_ZERO = 0x1,
    GLS_SRCBLEND_ONE = 0x2,
    // 0x3 is also ZERO | ONE, so a bare & with one factor would match others too.
    GLS_SRCBLEND_DST_COLOR = 0x3,
    GLS_SRCBLEND_ONE_MINUS_DST_COLOR = 0x4,
    GLS_SRCBLEND_SRC_ALPHA = 0x5,
    GLS_SRCBLEND_ONE_MINUS_SRC_ALPHA = 0x6,
    GLS_SRCBLEND_DST_ALPHA = 0x7,
    GLS_SRCBLEND_ONE_MINUS_DST_ALPHA = 0x8,
    GLS_SRCBLEND_ALPHA_SATURATE = 0x9,
    GLS_SRCBLEND_BITS = 0xF,

    GLS_DSTBLEND_ZERO = 0x10,
    GLS_DSTBLEND_ONE = 0x20,
    GLS_DSTBLEND_SRC_COLOR = 0x30,
    GLS_DSTBLEND_ONE_MINUS_SRC_COLOR = 0x40,
    GLS_DSTBLEND_SRC_ALPHA = 0x50,
    GLS_DSTBLEND_ONE_MINUS_SRC_ALPHA = 0x60,
    GLS_DSTBLEND_DST_ALPHA = 0x70,
    GLS_DSTBLEND_ONE_MINUS_DST_ALPHA = 0x80,
    GLS_DSTBLEND_BITS = 0xF0,

    GLS_DEPTHMASK_TRUE = 0x100,
    GLS_POLYMODE_LINE = 0x200,
    GLS_DEPTHTEST_DISABLE = 0x400,
    GLS_DEPTHFUNC_EQUAL = 0x800,

    GLS_ATEST_GT_0 = 0x1000,
    GLS_ATEST_LT_80 = 0x2000,
    GLS_ATEST_GE_80 = 0x3000,
    // Equal to GE_80, the highest value of the field; zero in the field means no alpha test.
    GLS_ATEST_BITS = 0x3000,
};

constexpr uint32_t kBlendBits = GLS_SRCBLEND_BITS | GLS_DSTBLEND_BITS;

constexpr uint32_t kBlendAdd = GLS_SRCBLEND_ONE | GLS_DSTBLEND_ONE;
constexpr uint32_t kBlendAddByAlpha = GLS_SRCBLEND_SRC_ALPHA | GLS_DSTBLEND_ONE;
constexpr uint32_t kBlendAlpha = GLS_SRCBLEND_SRC_ALPHA | GLS_DSTBLEND_ONE_MINUS_SRC_ALPHA;
constexpr uint32_t kBlendPremultiplied = GLS_SRCBLEND_ONE | GLS_DSTBLEND_ONE_MINUS_SRC_ALPHA;
/// These two multiply alike.
constexpr uint32_t kBlendFilter = GLS_SRCBLEND_DST_COLOR | GLS_DSTBLEND_ZERO;
// This is 0x31 and the other 0x13, so a comparison with one does not find the other.
constexpr uint32_t kBlendFilterReversed = GLS_SRCBLEND_ZERO | GLS_DSTBLEND_SRC_COLOR;
/// Adds the source times what is there.
constexpr uint32_t kBlendBrighten = GLS_SRCBLEND_DST_COLOR | GLS_DSTBLEND_ONE;
/// Takes the source's share away from what is there.
constexpr uint32_t kBlendDarken = GLS_SRCBLEND_ZERO | GLS_DSTBLEND_ONE_MINUS_SRC_COLOR;
