#pragma once

#include "abi/renderer/handles.h"
#include "base/math/color.h"
#include "game/client/state/client_entity.h"
#include "game/shared/items/items.h"

// Icons that are drawn flat on the screen, over places in the world.

/// The limits of an icon's size: the largest in world units, the smallest in units of the virtual screen.
struct MarkerSizes {
    float largest;
    float smallest;
};
MarkerSizes CG_MarkerSizes(float factor);
/// Draws at once; the scene must have been rendered.
void CG_DrawMarker(Vec3 position, MarkerSizes sizes, const Color& colour, ShaderHandle shader);

constexpr Color kRedMarkerColour = {1, 0.2f, 0.2f, 1};
constexpr Color kBlueMarkerColour = {0.2f, 0.6f, 1, 1};

// For this frame only.
void CG_QueueMarker(Vec3 position, MarkerSizes sizes, const Color& colour, ShaderHandle shader);
/// `position` is the teammate's origin.
void CG_QueueTeammateMarker(Vec3 position, const Color& colour, ShaderHandle shader);
void CG_QueueFlagItemMarker(const ClientEntity& flag, const ItemRecord& item);
/// Where the viewed player should take what they carry. Does nothing for any other player.
void CG_QueueObjectiveMarkers(const ClientEntity& player);

// From events, for a while.
void CG_AddDeadTeammateMarker(const ClientEntity& obituary);
void CG_AddTimedMarker(const ClientEntity& event);

void CG_DrawWorldMarkers();
void CG_ClearMarkers();
