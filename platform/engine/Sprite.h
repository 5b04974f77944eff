#pragma once
#include <string>
#include "platform/engine/Node.h"
#include "platform/engine/Texture.h"

namespace engine {

// A picture. Its size comes from engine::Pictures; the anchor is the centre.
class Sprite : public Node {
public:
    // Null when the picture is missing and Pictures is strict.
    static Sprite* create(const std::string& picture);
    static Sprite* createWithTexture(TexturePtr texture);
    // No picture yet (size 0 x 0).
    static Sprite* create();
    const char* className() const override { return "Sprite"; }

    // Changes the picture and the content size; false (nothing changed) when strict and missing.
    bool setPicture(const std::string& picture);
    void setTexture(TexturePtr texture);
    const std::string& getPicture() const { return picture_; }
    TexturePtr getTexture() const { return texture_; }

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

protected:
    Sprite();

private:
    friend class Node;
    std::string picture_;
    TexturePtr texture_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
