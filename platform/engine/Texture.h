#pragma once
#include <map>
#include <memory>
#include <string>
#include "platform/engine/Files.h"

namespace engine {

// Pixels are not kept: the game only needs a texture's existence and size.
struct Texture {
    std::string key;
    int width = 0;
    int height = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

// Decodes PNG or JPEG bytes; null when they do not decode or the image is too large.
TexturePtr textureFromImageBytes(const Bytes& bytes, const std::string& key);

class TextureCache {
public:
    static TextureCache& get();
    TexturePtr find(const std::string& key) const;
    void add(const std::string& key, TexturePtr texture);
    void remove(const std::string& key);
    // Drops the textures that nothing but the cache holds any more.
    void removeUnusedTextures();
    void clear();

private:
    std::map<std::string, TexturePtr> textures_;
};

}  // namespace engine
