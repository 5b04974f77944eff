#pragma once
// The one application object. Its methods live in several GameApplication*.cpp files.
#include <cstdint>
#include <vector>

class GameApplication {
public:
    // Records a milestone once (by title) in achievementsData_var; does not save.
    static void unlockAchievements(int32_t type, const std::vector<int32_t>& values);
};
