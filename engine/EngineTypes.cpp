#include "engine/EngineTypes.h"

#include "engine/anim/Anim.h"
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
}

}  // namespace engine
