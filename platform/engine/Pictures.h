#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {

struct Size2 {
    float width = 0;
    float height = 0;
};

// Picture sizes without pixels: a real image file in the resource folder (its header), then the
// manifest "pictures.txt" (name width height a line), then a default size. Each answer is kept
// for as long as the resource folder stays the same, so a file is opened at most once.
class Pictures {
public:
    static Pictures& get();
    // The manifest of the current resource folder.
    static std::string manifestPath();

    // nullopt when the picture is missing and strict mode is on.
    std::optional<Size2> sizeOf(const std::string& name);

    // Missing pictures: logged once, a placeholder of the known size stands in; strict: creation fails.
    void setStrict(bool strict) { strict_ = strict; }
    bool strict() const { return strict_; }
    void setSize(const std::string& name, float w, float h) { overrides_[name] = {w, h}; }
    void markMissing(const std::string& name) { missing_.insert(name); }
    void setDefaultSize(Size2 size) { default_ = size; }
    void reset();

private:
    // Set size, then image file header, then manifest; nullopt when none knows the picture.
    std::optional<Size2> knownSize(const std::string& name);
    std::optional<Size2> sizeFromResources(const std::string& name);
    // Reads the manifest of the current resource folder, forgetting the answers of another one.
    void loadManifest();
    std::optional<Size2> sizeFromFile(const std::string& name);

    bool strict_ = false;
    bool manifestLoaded_ = false;
    std::string manifestFolder_;
    Size2 default_{100, 100};
    std::map<std::string, Size2> overrides_;
    std::map<std::string, Size2> manifest_;
    std::map<std::string, std::optional<Size2>> answers_;  // file or manifest, per name
    std::set<std::string> missing_;
    std::set<std::string> loggedMissing_;
};

}  // namespace engine
