#include "platform/engine/Texture.h"

#include <climits>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "platform/engine/Log.h"

namespace engine {
namespace {

// The largest side a GPU texture commonly takes; bigger images (a hostile avatar, say) are
// refused before their pixels are allocated.
constexpr int kMaxTextureSide = 16384;

}  // namespace

TexturePtr textureFromImageBytes(const Bytes& bytes, const std::string& key) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    int width = 0;
    int height = 0;
    int channels = 0;
    const int size = static_cast<int>(bytes.size());
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) return nullptr;
    if (width > kMaxTextureSide || height > kMaxTextureSide) {
        log("engine: image %s of %d x %d is too large, ignored", key.c_str(), width, height);
        return nullptr;
    }
    // A full decode, so that a good header over broken data still counts as not decoding.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 0);
    if (!pixels) return nullptr;
    stbi_image_free(pixels);
    return std::make_shared<Texture>(Texture{key, width, height});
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
    if (texture) textures_[key] = std::move(texture);
}

void TextureCache::remove(const std::string& key) { textures_.erase(key); }

void TextureCache::clear() { textures_.clear(); }

}  // namespace engine
