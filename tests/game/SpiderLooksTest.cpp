/*
 * Checks how a spider's numbers become an atlas name and how that name leads to an animation. A
 * common spider is named by species and colour, a legendary one by species alone, and type 2 gives
 * an empty name. createAnimation takes its skeleton from the global skeleRendererCache, so the
 * cache has to be filled under the atlas name first.
 */
#include "GameData.h"
#include "SpiderLooks.h"
#include "support/GameTest.h"

namespace {

class SpiderLooksTest : public GameTest {};

SpiderInfo spiderOf(int32_t spiderNo, int32_t spiderColor, int32_t spiderType)
{
    SpiderInfo spider;
    spider.spiderNo = spiderNo;
    spider.spiderColor = spiderColor;
    spider.spiderType = spiderType;
    return spider;
}

TEST_F(SpiderLooksTest, AtlasNameFollowsTheSpiderType)
{
    struct Case {
        int32_t spiderNo, spiderColor, spiderType;
        const char* atlas;
    };
    // Common names pad numbers to two digits, so 1 becomes 01, while a legendary 7 stays 7.
    const Case cases[] = {
        {1, 1, kCommonSpiderType, "Pattern_01_01.atlas"},
        {12, 10, kCommonSpiderType, "Pattern_12_10.atlas"},
        {7, 0, kLegendarySpiderType, "extra_character_7.atlas"},
        {12, 3, kLegendarySpiderType, "extra_character_12.atlas"},
        {3, 3, 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpiderLooks::atlasName(c.spiderNo, c.spiderColor, c.spiderType), c.atlas) << c.atlas;
    EXPECT_EQ(SpiderLooks::wildMateAtlasName(4, 10), "Female_04_10.atlas");
}

TEST_F(SpiderLooksTest, AnimationSharesTheCachedSkeletonAndPlaysIdle)
{
    // Must run before the cache is filled under this same name below.
    EXPECT_EQ(SpiderLooks::createAnimation("Pattern_02_02.atlas"), nullptr);

    auto* renderer = skeleton::SkeletonRenderer::create("Pattern_01_01.json", "Pattern_02_02.atlas");
    ASSERT_NE(renderer, nullptr);
    skeleRendererCache["Pattern_02_02.atlas"] = renderer;
    skeleton::SkeletonAnimation* spider = SpiderLooks::createAnimation(spiderOf(2, 2, kCommonSpiderType));
    ASSERT_NE(spider, nullptr);
    EXPECT_EQ(spider->getSkeletonData(), renderer->getSkeletonData());
    EXPECT_EQ(spider->getCurrentAnimation(SpiderLooks::kTrack), "Idle");
    EXPECT_TRUE(spider->isLooping(SpiderLooks::kTrack));
}

}  // namespace
