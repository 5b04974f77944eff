// Picture bytes from outside (avatars, photos): the header reader and the full decoder. A picture
// that decodes has the size its header gives and is no larger than the limit; no picture makes the
// reader allocate more than the memory limit (a chunk that claims 2 GB of a 64-byte file).
// fuzz-options: -max_len=32768 -malloc_limit_mb=256 -dict=image.dict
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ImageDecoder.h"
#include "support/FuzzSupport.h"
#include "tests/platform/ImageBytes.h"

std::vector<std::string> fuzzSeeds()
{
    std::vector<std::string> seeds;
    for (const engine::Bytes& bytes :
         {pngBytes(4, 3), pngBytes(64, 1), jpegBytes(4, 3), jpegBytes(33, 17), pngWithAnOversizedChunk()})
        seeds.emplace_back(bytes.begin(), bytes.end());
    return seeds;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const engine::Bytes bytes(data, data + size);
    const auto header = engine::imageSizeFromHeader(bytes);
    const auto decoded = engine::decodeImage(bytes, "fuzz");
    if (!decoded) return 0;
    if (!header || header->width != decoded->width || header->height != decoded->height)
        fuzz::fail("a picture decoded at %d x %d that its header does not give", decoded->width, decoded->height);
    if (static_cast<int64_t>(decoded->width) * decoded->height > engine::kMaxImagePixels)
        fuzz::fail("a picture of %d x %d decoded past the limit", decoded->width, decoded->height);
    return 0;
}
