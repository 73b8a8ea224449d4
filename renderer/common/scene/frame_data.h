#pragma once

#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/scene_state.h"

/// A list that the scenes of a frame fill one after another, in storage that never moves.
template <typename Record>
class FrameList {
public:
    FrameList() = default;
    explicit FrameList(std::span<Record> storage) : storage_(storage) {}

    size_t Count() const { return count_; }
    size_t Room() const { return storage_.size() - count_; }
    bool Full() const { return Room() == 0; }

    /// There must be room.
    Record& Add() { return storage_[count_++]; }
    std::span<Record> Add(size_t count) {
        count_ += count;
        return storage_.subspan(count_ - count, count);
    }
    std::span<Record> From(size_t first) const { return storage_.subspan(first, count_ - first); }
    void Truncate(size_t count) { count_ = count; }

    /// The records since the last call of BeginScene.
    std::span<Record> Scene() const { return From(sceneStart_); }
    void BeginScene() { sceneStart_ = count_; }
    void Clear() { count_ = sceneStart_ = 0; }

private:
    std::span<Record> storage_;
    size_t count_ = 0;
    size_t sceneStart_ = 0;
};

/// All that the frame's render commands point into.
struct FrameDataBlock {
    FrameList<DrawSurface> drawSurfaces;
    FrameList<LitSurface> litSurfaces;
    FrameList<DynamicLight> lights;
    FrameList<SceneEntity> entities;
    FrameList<ScenePoly> polygons;
    FrameList<PolyVertex> polygonVertices;
    /// Working space for sorting one view.
    std::span<DrawSurface> sortScratch;

    /// The count of draw surfaces at which more are dropped. A cube map lowers it to leave room for its later faces.
    size_t drawSurfaceLimit = kMaxDrawSurfaces;
    /// A surface of either kind has been dropped.
    bool overflowed = false;

    /// What is added from now on belongs to the next scene.
    void BeginScene() {
        lights.BeginScene();
        entities.BeginScene();
        polygons.BeginScene();
    }
};
extern FrameDataBlock frameData;

/// Takes the lists from the hunk, sized by r_maxpolys and r_maxpolyverts.
void R_AllocFrameData();
/// Empties them, and the list of render commands.
void R_ResetFrameLists();
