#pragma once

#include "abi/renderer/scene.h"
#include "game/client/state/client_entity.h"

/// Adds the predicted player and everything in the snapshot to the scene.
void CG_AddSnapshotEntities();
void CG_UpdateEntitySoundOrigin(const ClientEntity& entity);
/// A white line from the entity's position to its `origin2`.
void CG_DrawEventBeam(const ClientEntity& entity);

/// Where a tag of the model is, in the model's own space, in the frames that the entity shows; at the model's own
/// origin, unturned, when it has no such tag.
TagOrientation CG_ModelTag(const refEntity& parent, ModelHandle parentModel, const char* name);
/// A point given in a drawn model's own space, in the world.
Vec3 CG_PointOnModel(const refEntity& render, Vec3 point);
/// Puts a child where a tag of its parent's model is, turned as the tag is.
void CG_PlaceOnTag(refEntity& child, const refEntity& parent, ModelHandle parentModel, const char* tag);
/// The same, but the child's own turn stays applied.
void CG_AttachToTag(refEntity& child, const refEntity& parent, ModelHandle parentModel, const char* tag);
/// Scales what is drawn about its origin.
void CG_ScaleAxis(refEntity& render, float scale);
