// The picture manifest "pictures.txt" (name width height a line) of a resource folder, read as
// the engine reads it when a picture has no image file; then every name it holds is asked for.
// Each size it gives is finite and not negative.
// fuzz-options: -max_len=16384
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Pictures.h"
#include "platform/engine/Settings.h"
#include "support/FuzzSupport.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("fuzz-pictures-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return path;
}

// The first word of every line: the names the manifest may give a size for. A name that leaves
// the folder is not one the game asks for.
std::vector<std::string> namesIn(const std::string& manifest)
{
    std::vector<std::string> names;
    std::istringstream lines(manifest);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name.find('/') == std::string::npos) names.push_back(name);
    }
    return names;
}

}  // namespace

// The game's own manifest.
std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame(false);  // the game's own resource folder
    std::ifstream file(std::filesystem::path(engine::Settings::get().resourceDir) / "pictures.txt", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    if (text.str().empty()) fuzz::fail("the game's picture manifest could not be read");
    return {text.str()};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string manifest(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(folder() / "pictures.txt", std::ios::binary | std::ios::trunc);
        file << manifest;
    }
    engine::Pictures& pictures = engine::Pictures::get();
    pictures.reset();
    engine::Settings::get().resourceDir = folder().string();
    for (const std::string& name : namesIn(manifest)) {
        const auto picture = pictures.sizeOf(name);
        if (!picture) fuzz::fail("no size for %s outside strict mode", name.c_str());
        if (!std::isfinite(picture->width) || !std::isfinite(picture->height) || picture->width < 0 ||
            picture->height < 0)
            fuzz::fail("picture %s has the size %g x %g", name.c_str(), static_cast<double>(picture->width),
                       static_cast<double>(picture->height));
    }
    return 0;
}
