#pragma once
// The one application object. Its methods live in several GameApplication*.cpp files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Texture.h"

class GameApplication : private engine::Application {
public:
    // Lifecycle (GameApplicationLaunch.cpp): screen geometry, first-launch defaults, the
    // start-up screen; background and foreground.
    GameApplication() = default;
    ~GameApplication() override = default;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void initGLContextAttrs() override;  // RGBA 8888, depth 24, stencil 8

    // Switches, each stored as its key with a flush: music 0.2, effects 0.5 when on.
    static void setMusicStatus(float on);
    static void setSoundStatus(float on);

    // Records a milestone once (by title) in achievementsData_var; does not save.
    static void unlockAchievements(int32_t type, const std::vector<int32_t>& values);

    // The profile, one store key per field of my_info.
    static void getUserData();
    // Writes the profile with one flush, then raises the level while points pass its target.
    static void updateUserData();
    // A purchase: the six collections and the profile in that one flush, so what was paid and
    // what was bought are durable together or not at all.
    static void updateUserDataWithCollections();
    static void setFirstTimeData();  // the first-run profile, flushed
    static void register_all_packages_call();

    // Avatars are kept as base64 text of the picture file; null when the text is no picture.
    static engine::TexturePtr getPhotoTextureFromString(const std::string& text);
    static std::string getPhotoTextFromImage(const std::string& fileName);
};

// The engine's start hook: creates the one application object (an earlier one is destroyed first).
void startGameApplication();
// The engine's stop hook, before the process exits: the match's connection is closed cleanly.
void stopGameApplication();
