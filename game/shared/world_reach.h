#pragma once

// How far shots and sight lines reach.

/// Farther than a map reaches from its origin along any axis: the length of a shot or a sight line that must cross
/// the whole world, and the bound beyond which a point lies outside every map.
constexpr float kWorldReach = 131072;

/// The lightning gun's beam, which the server traces and every client draws to the same length.
constexpr float kLightningRange = 768;
