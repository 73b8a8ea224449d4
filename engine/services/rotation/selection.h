#pragma once

#include "engine/services/rotation/factory.h"

namespace zarn::server::rotation {

/// The factory that maps are started with; null when none is selected.
const FactoryDefinition* AppliedFactoryDefinition();

}  // namespace zarn::server::rotation
