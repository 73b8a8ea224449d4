#pragma once

#include <cstdint>
#include <vector>

/// Which areas of a map are joined by open portals.
class AreaGraph {
public:
    AreaGraph() = default;
    explicit AreaGraph(int areaCount);

    int AreaCount() const { return static_cast<int>(groups_.size()); }
    bool Connected(int first, int second) const { return groups_[first] == groups_[second]; }

    /// A portal stays open until each opening has been matched by a closing. One closing too many is ignored.
    void SetPortalOpen(int first, int second, bool open);

private:
    int32_t& Openers(int first, int second);
    void Flood(int area, int group);
    void Regroup();

    std::vector<int32_t> openers_;  ///< For each pair of areas.
    std::vector<int> groups_;       ///< For each area, the lowest area that it is joined to.
};
