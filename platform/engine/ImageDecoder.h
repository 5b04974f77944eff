#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Files.h"

namespace engine {

struct ImageSize {
    int width = 0;
    int height = 0;
};

// Avatars and photos come from outside: only PNG and JPEG are read, and an image larger than a
// screen can use is refused before its pixels are allocated.
constexpr int64_t kMaxImagePixels = 2048 * 2048;

// The size from the image header alone; nullopt for anything but a readable PNG or JPEG header.
std::optional<ImageSize> imageSizeFromHeader(const Bytes& bytes);

// Every pixel decoded (and dropped); nullopt when the bytes do not decode or the image is too large.
// The name is for the log only.
std::optional<ImageSize> decodeImage(const Bytes& bytes, const std::string& name);

}  // namespace engine
