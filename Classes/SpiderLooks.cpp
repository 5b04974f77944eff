/*
 * Turns a spider's number, colour and type into an atlas name, and that name into a running
 * animation. The atlas name is the key into skeleRendererCache, so a name built differently from
 * the preloaded one finds nothing. Callers must accept a null animation.
 */
#include "SpiderLooks.h"

#include "TextFormat.h"
#include "platform/engine/Log.h"

std::string SpiderLooks::atlasName(int32_t spiderNo, int32_t spiderColor, int32_t spiderType)
{
    // Numbers are padded to two digits: spider 3 in colour 12 gives "Pattern_03_12.atlas".
    if (spiderType == kCommonSpiderType) return format("Pattern_%.2d_%.2d.atlas", spiderNo, spiderColor);
    if (spiderType == kLegendarySpiderType) return format("extra_character_%d.atlas", spiderNo);
    return {};
}

std::string SpiderLooks::atlasName(const SpiderInfo& spider)
{
    return atlasName(spider.spiderNo, spider.spiderColor, spider.spiderType);
}

std::string SpiderLooks::wildMateAtlasName(int32_t species, int32_t colour)
{
    return format("Female_%.2d_%.2d.atlas", species, colour);
}

std::shared_ptr<skeleton::SkeletonData> SpiderLooks::skeletonData(const std::string& atlas)
{
    const auto cached = skeleRendererCache.find(atlas);
    // An entry that holds a null renderer counts as missing too.
    if (cached == skeleRendererCache.end() || !cached->second) {
        engine::log("No preloaded skeleton \"%s\"", atlas.c_str());
        return nullptr;
    }
    return cached->second->getSkeletonData();
}

skeleton::SkeletonAnimation* SpiderLooks::createAnimation(const std::string& atlas)
{
    auto data = skeletonData(atlas);
    if (!data) return nullptr;
    // Each call makes a new animation node on the cached skeleton data, so several cells can show
    // the same spider independently.
    auto* spider = skeleton::SkeletonAnimation::createWithData(std::move(data));
    spider->setAnimation(kTrack, "Idle", true);
    return spider;
}

skeleton::SkeletonAnimation* SpiderLooks::createAnimation(const SpiderInfo& spider)
{
    return createAnimation(atlasName(spider));
}

std::string SpiderLooks::typeName(int32_t spiderType)
{
    // The sign is tested before the cast, which would turn a negative type into a huge index.
    if (spiderType >= 0 && static_cast<size_t>(spiderType) < spider_type_names.size())
        return spider_type_names[static_cast<size_t>(spiderType)];
    engine::log("Spider of type %d: no type name", spiderType);
    return "";
}
