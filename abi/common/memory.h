#pragma once

/// The end of the hunk that a block comes from.
enum HunkPreference : int { kHunkHigh = 0, kHunkLow = 1, kHunkAny = 2 };
