#pragma once

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "base/math/bounds.h"

namespace azbc {

/// Measures of a box whose extents count as at least one unit.
float clampedVolume(const Bounds& box);
/// The face that looks along the axis.
float faceArea(const Bounds& box, size_t axis);

/// Where two zones touch.
struct ZoneContact {
    std::array<double, 3> area{};  ///< The shared area that faces along x, y and z.
    Bounds bounds = Bounds::Empty();

    float TotalArea() const { return static_cast<float>(area[0] + area[1] + area[2]); }
    /// The axis with the greatest area.
    size_t MainAxis() const;
};

/// Boxes touch across a gap of up to `tolerance`. Boxes that overlap touch in their largest cross-section.
std::optional<ZoneContact> computeZoneContact(const Bounds& a, const Bounds& b, float tolerance);

/// For each zone, its neighbours by index. Both zones of a pair hold the same contact.
using ContactMaps = std::vector<std::map<size_t, ZoneContact>>;

/// Hands the contacts of `gone` over to `keep`.
void mergeZoneContacts(ContactMaps& contacts, size_t keep, size_t gone);
/// The contacts among the zones that `order` lists, numbered by their position in it.
ContactMaps renumberContacts(const ContactMaps& contacts, std::span<const size_t> order);

/// Two neighbours that may be merged, or joined by a portal.
struct ScoredPair {
    size_t first;
    size_t second;  ///< Greater than `first`.
    float score;
};

/// Every pair of neighbours to which `score(first, second, contact)` gives a value, the best first.
template <typename Score>
std::vector<ScoredPair> rankNeighbours(const ContactMaps& contacts, Score score) {
    std::vector<ScoredPair> pairs;
    for (size_t first = 0; first < contacts.size(); ++first) {
        for (auto link = contacts[first].upper_bound(first); link != contacts[first].end(); ++link) {
            const std::optional<float> value = score(first, link->first, link->second);
            if (value && B_IsFinite(*value)) pairs.push_back({first, link->first, *value});
        }
    }
    std::ranges::stable_sort(pairs, std::greater(), &ScoredPair::score);
    return pairs;
}

}  // namespace azbc
