/*
 * Wraps freshly loaded skeleton data in an autoreleased object, so whoever keeps the renderer must
 * retain it.
 */
#include "platform/skeleton/SkeletonRenderer.h"

namespace skeleton {

SkeletonRenderer* SkeletonRenderer::create(const std::string& skeletonFile, const std::string& atlasFile, float scale) {
    auto* renderer = new SkeletonRenderer(SkeletonData::load(skeletonFile, atlasFile, scale));
    renderer->autorelease();
    return renderer;
}

}  // namespace skeleton
