#pragma once
#include <string>
#include "platform/engine/Node.h"

namespace engine {

// A particle effect from a definition file. Created stopped; start and stop are recorded.
class ParticleSystem : public Node {
public:
    static ParticleSystem* create(const std::string& definitionFile);
    const char* className() const override { return "ParticleSystem"; }

    const std::string& getDefinitionFile() const { return file_; }
    void start();
    void stop();
    bool isActive() const { return active_; }
    int getStartCount() const { return starts_; }
    int getStopCount() const { return stops_; }

private:
    explicit ParticleSystem(std::string file);
    std::string file_;
    bool active_ = false;
    int starts_ = 0;
    int stops_ = 0;
};

}  // namespace engine
