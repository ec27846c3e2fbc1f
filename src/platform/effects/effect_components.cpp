/*
 * Registers four component types under the names templates use, each with the public members a
 * template may fill in. Private running state, such as playing flags and pending triggers, is not
 * exposed.
 */
#include "platform/effects/effect_components.h"

#include "platform/effects/animator.h"
#include "platform/effects/audio_source.h"
#include "platform/effects/mesh_renderer.h"
#include "platform/effects/particle_system.h"
#include "platform/template/component_registry.h"

namespace platform {

void RegisterEffectComponents(ComponentRegistry& registry) {
    // The quoted names are given separately from the member pointers, so renaming a member leaves
    // the template name as it was.
    registry.Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    registry.Register<Animator>("Animator").Field("states", &Animator::states);
    registry.Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
    registry.Register<MeshRenderer>("MeshRenderer").Field("material", &MeshRenderer::material);
}

}  // namespace platform
