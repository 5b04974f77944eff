#pragma once
#include <cstdint>

#include "platform/engine/Scene.h"

// The screens the panel's mode buttons lead to. A screen not built yet has no scene: the
// caller logs and stays where it is.
namespace ScreenRoutes {

// The care screen of one spider (1-based into spiderData_var).
engine::Scene* careScreen(int32_t spider);
engine::Scene* habitatItemScreen();

}  // namespace ScreenRoutes
