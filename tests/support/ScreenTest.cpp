/*
 * Pairs each scene start, tap and back press with one engine frame, so that a test reads the state
 * after the game has acted on it.
 */
#include "support/ScreenTest.h"

#include "GameData.h"
#include "platform/audio/Audio.h"

void ScreenTest::SetUp()
{
    GameTest::SetUp();
    screenSize = {1080, 1920};
    CurscreenSize = {1080, 1920};
}

void ScreenTest::runScene(engine::Scene* scene)
{
    engine::Director::get().runWithScene(scene);
    engine::test::step();
}

bool ScreenTest::tapAndStep(engine::Node* node)
{
    // The frame runs even when the tap fails; the result tells only about the tap.
    const bool tapped = engine::test::tap(node);
    engine::test::step();
    return tapped;
}

void ScreenTest::pressBackAndStep()
{
    engine::test::pressBack();
    engine::test::step();
}

size_t ScreenTest::effectCount(const std::string& file)
{
    size_t count = 0;
    for (const audio::AudioCall& call : audio::AudioEngine::get().callsOf("playEffect"))
        if (call.file == file) ++count;
    return count;
}
