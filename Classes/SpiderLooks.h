#pragma once
// How a spider looks: the atlas its record names and its animation, built from the renderer
// that skeleRendererCache preloaded, so no screen parses a skeleton again.
#include <cstdint>
#include <string>

#include "GameData.h"
#include "platform/skeleton/SkeletonAnimation.h"

class SpiderLooks {
public:
    // All spider animations play on this track.
    static constexpr int kTrack = 1;

    // "Pattern_%.2d_%.2d.atlas" for a common spider, "extra_character_%d.atlas" for a legendary
    // one; empty for any other type.
    static std::string atlasName(int32_t spiderNo, int32_t spiderColor, int32_t spiderType);
    static std::string atlasName(const SpiderInfo& spider);
    // The forest's wild mate of a species and colour: "Female_%.2d_%.2d.atlas".
    static std::string wildMateAtlasName(int32_t species, int32_t colour);
    // The entry of spider_type_names for a type ("Legendary"); empty (logged) when there is none.
    static std::string typeName(int32_t spiderType);

    // The skeleton data of the cached renderer of `atlas`; null (logged) when it is not cached.
    static std::shared_ptr<skeleton::SkeletonData> skeletonData(const std::string& atlas);
    // A new animation from the cached renderer of `atlas`, playing "Idle" looped; null (logged)
    // when the cache holds no renderer for it.
    static skeleton::SkeletonAnimation* createAnimation(const std::string& atlas);
    static skeleton::SkeletonAnimation* createAnimation(const SpiderInfo& spider);
};
