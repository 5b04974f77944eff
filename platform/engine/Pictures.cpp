/*
 * Answers how large a picture is without decoding its pixels, and decides what a missing one
 * yields. sizeOf asks knownSize, which tries set sizes, kept answers, the image file's header and
 * the manifest in that order. The manifest check has to come before the kept answers are read,
 * because a changed resource folder empties them.
 */
#include "platform/engine/Pictures.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "platform/engine/Files.h"
#include "platform/engine/ImageDecoder.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"

namespace engine {
namespace {

constexpr const char* kManifestName = "pictures.txt";

// "name width height"; nullopt for anything else.
std::optional<std::pair<std::string, Size2>> parseManifestLine(const std::string& line) {
    std::istringstream in(line);
    std::string name;
    float width = 0;
    float height = 0;
    std::string extra;
    // The extra read must fail: "hero 64 32" passes, while "hero 64" and "hero 64 32 x" are
    // refused. Names therefore cannot contain spaces.
    if (!(in >> name >> width >> height) || (in >> extra)) return std::nullopt;
    if (!(width >= 0 && height >= 0)) return std::nullopt;
    return std::make_pair(name, Size2{width, height});
}

bool isBlankOrComment(const std::string& line) {
    // The \r makes an empty line of a file with Windows line ends count as blank.
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

Pictures& Pictures::get() {
    static Pictures instance;
    return instance;
}

std::optional<Size2> Pictures::sizeOf(const std::string& name) {
    std::optional<Size2> known = knownSize(name);
    // A name marked missing counts as missing even when its size is known.
    if (known && !missing_.count(name)) return known;

    // insert reports true only the first time, which limits the log to one line per name until
    // reset.
    if (loggedMissing_.insert(name).second) log("engine: missing picture %s", name.c_str());
    if (strict_) return std::nullopt;
    return known.value_or(default_);
}

std::optional<Size2> Pictures::knownSize(const std::string& name) {
    if (auto it = overrides_.find(name); it != overrides_.end()) return it->second;
    loadManifest();
    if (auto it = answers_.find(name); it != answers_.end()) return it->second;
    // A failed search is kept too, so a file added later to the same folder is not noticed until
    // reset or a folder change.
    return answers_[name] = sizeFromResources(name);
}

std::optional<Size2> Pictures::sizeFromResources(const std::string& name) {
    if (auto fromFile = sizeFromFile(name)) return fromFile;
    if (auto it = manifest_.find(name); it != manifest_.end()) return it->second;
    return std::nullopt;
}

std::optional<Size2> Pictures::sizeFromFile(const std::string& name) {
    if (name.empty()) return std::nullopt;
    // Most names have no file here: asking the file system is far cheaper than a stream's open.
    struct stat info {};
    // A folder of that name (".", "..") is no picture: reading it would throw.
    if (::stat(Files::fullPath(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    // A file whose header is not recognised yields nullopt, and the manifest gets its turn.
    const std::optional<Bytes> bytes = Files::readBytes(name);
    const std::optional<ImageSize> size = bytes ? imageSizeFromHeader(*bytes) : std::nullopt;
    if (!size) return std::nullopt;
    return Size2{static_cast<float>(size->width), static_cast<float>(size->height)};
}

void Pictures::loadManifest() {
    // The resource folder is a setting that tests change, so the manifest follows it.
    const std::string& folder = Settings::get().resourceDir;
    if (manifestLoaded_ && manifestFolder_ == folder) return;
    manifestLoaded_ = true;
    manifestFolder_ = folder;
    const std::string path = manifestPath();
    manifest_.clear();
    answers_.clear();

    // If the manifest cannot be opened, the loop ends at once and the manifest stays empty,
    // without a log line.
    std::ifstream file(path);
    std::string line;
    for (int lineNo = 1; std::getline(file, line); ++lineNo) {
        if (isBlankOrComment(line)) continue;
        if (auto entry = parseManifestLine(line)) {
            // When a name appears twice, the later line wins.
            manifest_[entry->first] = entry->second;
        } else {
            log("engine: %s line %d ignored: expected \"name width height\"", path.c_str(), lineNo);
        }
    }
}

std::string Pictures::manifestPath() { return Files::fullPath(kManifestName); }

// Also drops set sizes, missing marks and strict mode.
void Pictures::reset() { *this = Pictures{}; }

}  // namespace engine
