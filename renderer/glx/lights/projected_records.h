#pragma once

#include <cstdint>
#include <span>

#include "renderer/glx/draws/light_binding.h"

// The frame's projected light sources, and the shared list of records that runs of them are copied into. Source i is
// named by bit i of a light mask.

constexpr int kGLxProjectedSources = 32;
constexpr int kGLxProjectedListRecords = GLxLightRange::kArenaRecords;

/// One run of records appended for a mask.
struct GLxProjectedDlightRun {
    int first = 0;
    int count = 0;
    uint32_t written = 0;  ///< The sources whose records are in the run.
    uint32_t dropped = 0;  ///< The asked-for sources that are not: invalid, missing or without room.
    bool complete = false;
};

struct GLxProjectedSourceFigures {
    uint32_t calls = 0;
    uint32_t stored = 0;
    uint32_t dropped = 0;
    uint32_t invalid = 0;
    uint32_t unchanged = 0;
    uint32_t resets = 0;
    uint32_t runs = 0;
    uint32_t incompleteRuns = 0;
    uint32_t records = 0;  ///< Appended this frame.
    uint32_t writtenMask = 0;
    uint32_t droppedMask = 0;
};

/// Only the first 32 records are kept. An invalid one keeps its place, so that masks still name the right lights,
/// but is never copied into a run.
/// True when the sources changed, which empties the record list.
bool GLX_DlightSetProjectedSources(std::span<const GLXProjectedDlightRecord> records);
GLxProjectedDlightRun GLX_DlightAppendProjectedRun(uint32_t lightMask);
int GLX_DlightProjectedSourceCount();
/// The records of the list; empty for a range that the list does not hold.
std::span<const GLXProjectedDlightRecord> GLX_DlightListRecords(int first, int count);
int GLX_DlightListLength();

/// The frame's list and its figures.
void GLX_DlightResetList();
/// Also forgets the sources: for a new context.
void GLX_DlightResetSources();
const GLxProjectedSourceFigures& GLX_DlightSourceFigures();
