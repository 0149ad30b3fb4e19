#pragma once
// Tells the player, once and in the window, that progress is not being saved (the store
// cannot be written, or a write failed: a full disk, a read-only folder). The store has
// already said so on stderr; this puts a strip across the top of the screen that stays
// over every scene for the rest of the run, in the player's language ("UI_ProgressNotSaved").

namespace engine {
class World;
class SceneObject;
}  // namespace engine

namespace app {

class SaveNotice {
public:
    // Call after each frame; shows the strip the first time the store reports a problem.
    void Update(engine::World& world);
    bool Shown() const { return m_Shown; }

private:
    bool m_Shown = false;
};

}  // namespace app
