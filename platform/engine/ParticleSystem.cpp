/*
 * Creates a particle node anchored at its centre and counts starts and stops; repeated calls count
 * too, even when the state stays the same.
 */
#include "platform/engine/ParticleSystem.h"

namespace engine {

ParticleSystem::ParticleSystem(std::string file) : file_(std::move(file)) { setAnchorPoint({0.5f, 0.5f}); }

ParticleSystem* ParticleSystem::create(const std::string& definitionFile) {
    return initAndAutorelease(new ParticleSystem(definitionFile));
}

void ParticleSystem::start() {
    active_ = true;
    ++starts_;
}

void ParticleSystem::stop() {
    active_ = false;
    ++stops_;
}

}  // namespace engine
