#pragma once
#include <memory>
#include <string>

#include "platform/engine/Ref.h"
#include "platform/skeleton/SkeletonData.h"

namespace skeleton {

// Loaded once from a skeleton file and an atlas; screens build their animations from its data.
class SkeletonRenderer : public engine::Ref {
public:
    static SkeletonRenderer* create(const std::string& skeletonFile, const std::string& atlasFile, float scale = 1.0f);

    const std::shared_ptr<SkeletonData>& getSkeletonData() const { return data_; }

private:
    explicit SkeletonRenderer(std::shared_ptr<SkeletonData> data) : data_(std::move(data)) {}

    std::shared_ptr<SkeletonData> data_;
};

}  // namespace skeleton
