#pragma once
// The character the course's pieces watch (pendulums, saws, spectators), looked up once for
// all of them that start together rather than by a walk of the whole scene for each.

namespace engine {
class SceneObject;
}

namespace Kestrova::Controller {

// The active "Player" of the active scene: the one found last while it is still that, else
// the first the world finds.
engine::SceneObject* FindCourseCharacter();

}  // namespace Kestrova::Controller
