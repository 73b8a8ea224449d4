/*
 * Measures where zone boxes touch, and keeps those contacts right while zones are merged and
 * renumbered. A fresh contact is a flat box with area on one axis; merging adds contacts up, so
 * that one may come to have area on several. The maps are symmetric, and a change to one zone's
 * entry must reach its twin under the other.
 */
#include "tools/azbc/map/contacts.h"

#include "abi/sound/audio_zones.h"

namespace azbc {
namespace {

// A flat box would otherwise have a face of area 0, and portal openness is divided by a face area.
Vec3 ClampedSize(const Bounds& box) { return Max(box.Size(), Splat(1)); }

float CrossSection(Vec3 size, size_t axis) { return size[(axis + 1) % 3] * size[(axis + 2) % 3]; }

/// An axis on which the boxes only touch is preferred to one on which they overlap; then the larger cross-section.
std::optional<size_t> ContactAxis(Vec3 overlap, float tolerance) {
    // Pairs compare the flag first and the area second. An overlap of (10, 4, 8) beyond the
    // tolerance has cross-sections 32, 80 and 40, so y wins.
    const auto rank = [&](size_t axis) { return std::pair(overlap[axis] <= tolerance, CrossSection(overlap, axis)); };
    std::optional<size_t> best;
    for (size_t axis = 0; axis < 3; ++axis) {
        // Boxes that meet only along an edge or at a corner share no face, and so get no axis.
        if (overlap[(axis + 1) % 3] <= 0 || overlap[(axis + 2) % 3] <= 0) continue;
        if (!best || rank(axis) > rank(*best)) best = axis;
    }
    return best;
}

}  // namespace

float clampedVolume(const Bounds& box) { return AudioZone_Volume({kVecZero, ClampedSize(box)}); }

float faceArea(const Bounds& box, size_t axis) { return CrossSection(ClampedSize(box), axis); }

size_t ZoneContact::MainAxis() const { return std::ranges::max_element(area) - area.begin(); }

std::optional<ZoneContact> computeZoneContact(const Bounds& a, const Bounds& b, float tolerance) {
    // Where there is a gap, the shared box is inside out and spans it.
    ZoneContact contact = {{}, {Max(a.mins, b.mins), Min(a.maxs, b.maxs)}};
    const Vec3 overlap = contact.bounds.Size();
    // A gap is a negative overlap: 0..10 and 12..20 give -2, which a tolerance of 2 accepts and 1
    // does not.
    if (std::min({overlap.x, overlap.y, overlap.z}) < -tolerance) return std::nullopt;

    const std::optional<size_t> axis = ContactAxis(overlap, tolerance);
    if (!axis) return std::nullopt;
    contact.area[*axis] = CrossSection(overlap, *axis);
    // The contact is flattened onto the middle of the overlap or gap, which is 11 for 0..10 and
    // 12..20.
    const float middle = contact.bounds.Center()[*axis];
    contact.bounds.mins[*axis] = contact.bounds.maxs[*axis] = middle;
    return contact;
}

void mergeZoneContacts(ContactMaps& contacts, size_t keep, size_t gone) {
    for (const auto& [neighbour, inherited] : contacts[gone]) {
        // `keep` forgets `gone` here too, and their own contact ends, as it now lies inside the
        // merged zone.
        contacts[neighbour].erase(gone);
        if (neighbour == keep) continue;
        // Starts out empty if `keep` did not touch this neighbour before; otherwise areas of 30
        // and 20 add up to 50.
        ZoneContact& contact = contacts[keep][neighbour];
        for (size_t axis = 0; axis < 3; ++axis) contact.area[axis] += inherited.area[axis];
        contact.bounds.Include(inherited.bounds);
        contacts[neighbour][keep] = contact;
    }
    contacts[gone].clear();
}

ContactMaps renumberContacts(const ContactMaps& contacts, std::span<const size_t> order) {
    std::vector<std::optional<size_t>> position(contacts.size());
    // Zones left out of `order` get no position, and contacts with them are dropped. With the
    // order {2, 0}, zone 2 becomes 0, zone 0 becomes 1 and zone 1 disappears.
    for (size_t i = 0; i < order.size(); ++i) position[order[i]] = i;

    ContactMaps renumbered(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        for (const auto& [neighbour, contact] : contacts[order[i]]) {
            if (position[neighbour]) renumbered[i][*position[neighbour]] = contact;
        }
    }
    return renumbered;
}

}  // namespace azbc
