#pragma once
// The one application object. Its methods live in several GameApplication*.cpp files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Texture.h"

class GameApplication {
public:
    // Records a milestone once (by title) in achievementsData_var; does not save.
    static void unlockAchievements(int32_t type, const std::vector<int32_t>& values);

    // The profile, one store key per field of my_info.
    static void getUserData();
    // Writes the profile with one flush, then raises the level while points pass its target.
    static void updateUserData();
    static void setFirstTimeData();  // the first-run profile, flushed
    static void register_all_packages_call();

    // Avatars are kept as base64 text of the picture file; null when the text is no picture.
    static engine::TexturePtr getPhotoTextureFromString(const std::string& text);
    static std::string getPhotoTextFromImage(const std::string& fileName);
};
