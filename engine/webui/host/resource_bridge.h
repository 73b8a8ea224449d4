#pragma once

#include <cstddef>
#include <cstdint>

// The read-only labels that say where the page's resources and the Steam avatar pictures come from. The host
// declares them and rewrites them from the Steam provider's avatar capability every frame; the web pack writes what
// it mounted in between, through the calls here.

/// One label, in the order of the host's table.
enum class ResourceBridgeLabel : uint8_t {
    kProvider,
    kPolicy,
    kParityScope,
    kParityReason,
    kDataSourceSubset,
    kDataSourceNativeGap,
    kDataSourceFallbackOwner,
};
constexpr size_t kResourceBridgeLabelCount = 7;

/// Registers the labels with the host's defaults, flags and descriptions. A label that exists keeps its value.
void CL_WebHost_RegisterResourceBridgeCvars();
/// Sets every label from the Steam provider's avatar capability.
void CL_WebHost_PublishResourceBridgeStatus();
/// Sets one label, with force, unless it holds the text already.
void CL_WebHost_StoreResourceBridgeLabel(ResourceBridgeLabel label, const char* text);
void CL_WebHost_DescribeResourceBridgeLabel(ResourceBridgeLabel label, const char* description);
/// Empty while the label is not registered.
const char* CL_WebHost_ResourceBridgeText(ResourceBridgeLabel label);
