/*
 * Declares a node that stores how far and in what manner a sprite is revealed. The settings are
 * independent values; only setSprite also changes the node's content size.
 */
#pragma once
#include "platform/engine/Sprite.h"

namespace engine {

// A bar (or radial) reveal of a sprite; only its state is kept.
class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };
    static ProgressTimer* create(Sprite* sprite);
    const char* className() const override { return "ProgressTimer"; }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setMidpoint(const Vec2& p) { midpoint_ = p; }
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& r) { changeRate_ = r; }
    const Vec2& getBarChangeRate() const { return changeRate_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }

private:
    ProgressTimer();
    // Not added as a child, so walks over getChildren do not reach it through this node.
    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 changeRate_{1, 1};
    // Stays within 0 to 100 because setPercentage is its only writer.
    float percentage_ = 0;
    bool reverse_ = false;
};

}  // namespace engine
