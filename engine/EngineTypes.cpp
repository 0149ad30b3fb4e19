#include "engine/EngineTypes.h"

#include "engine/anim/Anim.h"
#include "engine/anim/src/AnimationSystem.h"
#include "engine/audio/src/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Ui.h"
#include "engine/visual/Visual.h"

namespace engine {

void InitEngine(const std::filesystem::path& contentRoot)
{
    InitCore(contentRoot);
    RegisterPhysicsTypes();
    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterVisualTypes();
    // Every world's systems, in the order each point of the frame calls them (World.h):
    // input: the UI's pointer events; fixed step: physics; after the timed sequences: the
    // animators' poses, then the tweens; render: the sound sources and the listener follow
    // their objects. The windowed run adds its renderer after these (app/Runner.cpp).
    World::SetStandardSystems({
        [] { return std::make_shared<EventSystem>(); },
        [] { return std::make_shared<PhysicsWorld>(); },
        [] { return std::make_shared<AnimationSystem>(); },
        [] { return std::make_shared<TweenSystem>(); },
        [] { return std::make_shared<AudioSystem>(); },
    });
}

}  // namespace engine
