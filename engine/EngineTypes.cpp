#include "engine/EngineTypes.h"

#include "engine/core/Engine.h"

#if __has_include("engine/physics/Physics.h")
#include "engine/physics/Physics.h"
#define SPRINGLINE_HAS_PHYSICS 1
#endif
#if __has_include("engine/ui/Ui.h")
#include "engine/ui/Ui.h"
#define SPRINGLINE_HAS_UI 1
#endif
#if __has_include("engine/anim/Anim.h")
#include "engine/anim/Anim.h"
#define SPRINGLINE_HAS_ANIM 1
#endif
#if __has_include("engine/audio/Audio.h")
#include "engine/audio/Audio.h"
#define SPRINGLINE_HAS_AUDIO 1
#endif
#if __has_include("engine/visual/Visual.h")
#include "engine/visual/Visual.h"
#define SPRINGLINE_HAS_VISUAL 1
#endif
#if __has_include("engine/tween/Tween.h")
#include "engine/tween/Tween.h"
#endif

namespace engine {

void InitEngine(const std::filesystem::path& contentRoot)
{
    InitCore(contentRoot);
#ifdef SPRINGLINE_HAS_PHYSICS
    RegisterPhysicsTypes();
#endif
#ifdef SPRINGLINE_HAS_UI
    RegisterUiTypes();
#endif
#ifdef SPRINGLINE_HAS_ANIM
    RegisterAnimTypes();
#endif
#ifdef SPRINGLINE_HAS_AUDIO
    RegisterAudioTypes();
#endif
#ifdef SPRINGLINE_HAS_VISUAL
    RegisterVisualTypes();
#endif
}

}  // namespace engine
