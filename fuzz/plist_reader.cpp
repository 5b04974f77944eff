// A property list read from the resource folder, as the country list is. The reader must take
// any file: whatever is not a dictionary of scalars reads as fewer entries, never as a crash.
// fuzz-options: -max_len=65536 -dict=plist.dict
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/Files.h"
#include "platform/engine/Settings.h"
#include "support/FuzzSupport.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("spider-fuzz-plist-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return path;
}

}  // namespace

std::vector<std::string> fuzzSeeds()
{
    fuzz::freshGame(false);
    const auto countries = engine::Files::readBytes("CountryName.plist");
    if (!countries) fuzz::fail("the country list is missing from the resources");
    return {std::string(countries->begin(), countries->end())};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::freshGame(false);
    engine::Settings::get().resourceDir = folder().string();
    std::ofstream(folder() / "Fuzz.plist", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::Files::readPlistDictionary("Fuzz.plist");
    return 0;
}
