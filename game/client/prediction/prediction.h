#pragma once

// The local player is shown where its own commands will have taken it, not where the server last saw it.

/// Positions that are closer than the root of this count as the same.
constexpr float kPredictionToleranceSquared = 0.0001f;
/// The ms between two steps of the decay or regeneration of health and armour.
constexpr int kVitalsTickInterval = 1000;

void CG_ResetPrediction();
void CG_ReadMovementSettings();

/// False in a demo, while following another player, and with cg_nopredict.
bool CG_IsPredicting();
/// Brings `cg.predicted` to the frame's time.
void CG_RunPrediction();
/// How much of `cg.predictedError` is left: 1 at the miss, and not above 0 once it has been made up.
float CG_PredictionErrorShare();
/// Leaves pickups to the server for a moment, while the items' states may be stale.
void CG_HoldPickups();
