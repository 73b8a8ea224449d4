#pragma once

// How many of each thing a match can hold.

/// The clients own the entity numbers below this.
constexpr int kMaxClients = 64;

constexpr int kEntityNumberBits = 10;
constexpr int kMaxGameEntities = 1 << kEntityNumberBits;
/// Stands for "no entity" wherever an entity number is stored.
constexpr int kEntityNone = kMaxGameEntities - 1;
/// The map's own geometry. Ordinary entities have the numbers below it.
constexpr int kEntityWorld = kMaxGameEntities - 2;

constexpr bool IsClientNumber(int number) { return number >= 0 && number < kMaxClients; }
constexpr bool IsEntityNumber(int number) { return number >= 0 && number < kMaxGameEntities; }
