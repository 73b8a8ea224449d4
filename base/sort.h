#pragma once

#include <cstddef>
#include <utility>

namespace sort_detail {

constexpr ptrdiff_t kLongestShortRun = 8;

template <typename T, typename Compare>
void SelectionSort(T* items, ptrdiff_t low, ptrdiff_t high, Compare& compare) {
    for (; high > low; --high) {
        ptrdiff_t greatest = low;
        for (ptrdiff_t i = low + 1; i <= high; ++i) {
            if (compare(items[i], items[greatest]) > 0) greatest = i;
        }
        std::swap(items[greatest], items[high]);
    }
}

/// Splits [low, high] around the median of three. Returns the end of the lower side and the start of the upper.
template <typename T, typename Compare>
std::pair<ptrdiff_t, ptrdiff_t> Partition(T* items, ptrdiff_t low, ptrdiff_t high, Compare& compare) {
    ptrdiff_t pivot = low + (high - low + 1) / 2;
    const auto order = [&](ptrdiff_t a, ptrdiff_t b) {
        if (compare(items[a], items[b]) > 0) std::swap(items[a], items[b]);
    };
    const auto againstPivot = [&](ptrdiff_t i) { return i == pivot ? 0 : compare(items[i], items[pivot]); };
    order(low, pivot);
    order(low, high);
    order(pivot, high);

    ptrdiff_t up = low;
    ptrdiff_t down = high;
    while (true) {
        if (pivot > up) {
            for (++up; up < pivot && againstPivot(up) <= 0;) ++up;
        }
        if (pivot <= up) {
            for (++up; up <= high && againstPivot(up) <= 0;) ++up;
        }
        for (--down; down > pivot && againstPivot(down) > 0;) --down;
        if (down < up) break;
        std::swap(items[up], items[down]);
        if (pivot == down) pivot = up;
    }

    // Items equal to the pivot are already in place.
    ++down;
    if (pivot < down) {
        for (--down; down > pivot && againstPivot(down) == 0;) --down;
    }
    if (pivot >= down) {
        for (--down; down > low && againstPivot(down) == 0;) --down;
    }
    return {down, up};
}

template <typename T, typename Compare>
void Sort(T* items, ptrdiff_t low, ptrdiff_t high, Compare& compare) {
    while (high - low >= kLongestShortRun) {
        const auto [lowerEnd, upperStart] = Partition(items, low, high, compare);
        if (lowerEnd - low < high - upperStart) {
            Sort(items, low, lowerEnd, compare);
            low = upperStart;
        } else {
            Sort(items, upperStart, high, compare);
            high = lowerEnd;
        }
    }
    SelectionSort(items, low, high, compare);
}

}  // namespace sort_detail

/// Sorts a span or array by `compare(a, b)`, which is negative, zero or positive. Unlike std::sort it leaves equal
/// items in the same order on every target, and stays inside the range even when the comparison is inconsistent.
template <typename Range, typename Compare>
void BG_QuickSort(Range&& items, Compare compare) {
    sort_detail::Sort(items.data(), 0, static_cast<ptrdiff_t>(items.size()) - 1, compare);
}
