#pragma once
// The menu overlay of the main scene: the level about to be played, over the zone panel.
// It is up while the game waits for the first jump and fades away when play starts.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "views/ViewBase.h"

namespace engine {
class Text;
}

class MainMenuView : public ViewBase<MainMenuView> {
public:
    engine::Ref<engine::Text> m_LevelText;

    static void Describe(engine::Fields<MainMenuView>& f);

    void Start() override;

    // The label for a level: the localised word carries its own spacing ("Level " in
    // English, none in Japanese), the number follows directly.
    static std::string LevelLabel(int levelCount);
};
