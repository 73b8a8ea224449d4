#pragma once

/// Strips the world's geometry down to its ladder faces, which is all that bots use once the links exist.
void AAS_CompactWorldData();
