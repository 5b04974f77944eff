// PLACEHOLDER placing and moving: only the tap that opens the care screen works until the
// placing flows replace this file.
#include "MatchesBoxScene.h"

#include "platform/audio/Audio.h"
#include "platform/engine/Log.h"

void MatchesBoxScene::putItem_Action(int32_t code)
{
    audio::AudioEngine::get().playEffect("tap_button.mp3", false, 1.0f, 0.0f, 1.0f);
    if (isAnyModeArmed()) {
        engine::log("Placeholder: placing into %d is not built yet", code);
        return;
    }
    openCareScreenAt(code);
}
