#pragma once

#include <functional>

#include "abi/bot/area_file.h"

/// Fills the area world with a grid of square areas for as long as it lives, and sets routing up. Every fourth column
/// is a wall of portals between two clusters. All links start and end at the areas' centres, so that crossing an area
/// always takes the least time there is.
class GridWorld {
public:
    static constexpr int kColumns = 15;
    static constexpr int kRows = 4;
    static constexpr int kAreaCount = kColumns * kRows + 1;
    static constexpr int kWallSpacing = 4;
    /// The first area's centre is the world's origin, just above the floor.
    static constexpr float kCellSize = 100;

    /// `shape` may change each walk link of time 10 between two neighbours, or refuse it. Portals are not linked to
    /// each other.
    explicit GridWorld(const std::function<bool(int from, AasReachability& link)>& shape = nullptr);
    ~GridWorld();

    static constexpr int Area(int column, int row) { return 1 + column * kRows + row; }
    static constexpr int ColumnOf(int area) { return (area - 1) / kRows; }
    static constexpr bool IsPortal(int area) { return (ColumnOf(area) + 1) % kWallSpacing == 0; }
    /// For a portal, the one before it.
    static constexpr int ClusterOf(int area) { return ColumnOf(area) / kWallSpacing + 1; }
};
