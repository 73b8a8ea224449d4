#pragma once

// How far the game looks when it means "as far as the world goes".

/// Farther than a map reaches from its origin along any axis: the length of a shot or a sight line that must cross
/// the whole world, and the bound beyond which a point lies outside every map.
constexpr float kWorldReach = 131072;
