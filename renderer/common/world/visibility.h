#pragma once

#include "abi/renderer/scene.h"
#include "renderer/common/world/world.h"

/// A drop error without a world.
const WorldNode& R_PointInLeaf(Vec3 point);
/// Both are -1 without a world. False unless the point is in a cluster.
bool R_PointClusterArea(Vec3 point, int& cluster, int& area);

/// Whether the potentially visible set and the scene's area mask let a point see a place. Doubtful cases are visible.
bool R_ClusterVisibleFromPoint(const SceneDef& scene, Vec3 point, int cluster, int area);
bool R_PointsMutuallyVisible(const SceneDef& scene, Vec3 from, Vec3 to);
/// By the engine's collision map. Nothing inside a wall is visible.
bool RE_PointInVisibleSet(Vec3 from, Vec3 to);

/// Stamps the nodes that the current view may see, and returns the stamp.
int R_MarkVisibleLeaves();
/// The cluster that was last marked from.
int R_ViewCluster();
/// Makes the next view mark its leaves afresh.
void R_ForgetViewCluster();
