/*
 * Turns image bytes into textures carrying a key and size, and keeps shared textures by key.
 * Decoding does not fill the cache; the caller adds the result.
 */
#include "platform/engine/Texture.h"

#include "platform/engine/ImageDecoder.h"

namespace engine {

TexturePtr textureFromImageBytes(const Bytes& bytes, const std::string& key) {
    // A full decode, so that a good header over broken data still counts as not decoding.
    const std::optional<ImageSize> size = decodeImage(bytes, key);
    if (!size) return nullptr;
    return std::make_shared<Texture>(Texture{key, size->width, size->height});
}

TextureCache& TextureCache::get() {
    static TextureCache instance;
    return instance;
}

TexturePtr TextureCache::find(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::add(const std::string& key, TexturePtr texture) {
    // Null is not stored, so null from find() means the key is absent. An existing entry is
    // replaced.
    if (texture) textures_[key] = std::move(texture);
}

void TextureCache::remove(const std::string& key) { textures_.erase(key); }

void TextureCache::removeUnusedTextures() {
    // A count of 1 is the cache's own pointer; a texture also held by one sprite counts 2 and
    // stays.
    std::erase_if(textures_, [](const auto& entry) { return entry.second.use_count() <= 1; });
}

void TextureCache::clear() { textures_.clear(); }

}  // namespace engine
