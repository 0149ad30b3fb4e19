#pragma once
// The floor manager of the ball-and-block field the main scene grew out of. Of its old
// duties one is still alive: when the main scene starts, it opens the top menu and marks
// the level ready to play (not lost, not yet in play). The rest of the field's floors are
// built elsewhere, when at all. The rest of the old field is in this folder too.

#include "engine/core/Component.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflect.h"

#include <memory>

namespace Kestrova::Manager {

class FloorManager : public engine::Component {
public:
    std::shared_ptr<const engine::ObjectTemplate> baseLine;
    static constexpr float DEFAULT_POSITION_Z = 0.0f;
    static constexpr float ADD_POSITION_Z = 100.0f;
    int baseLineNum = 0;
    int blockRowCount = 1;
    int baseCount = 1;

    static void Describe(engine::Fields<FloorManager>& f);

    // QA (--qa-dialog): the review prompt, the offline earnings (1500 coins when none are
    // waiting) or the settings, once per run, for screenshots and checks.
    static constexpr long long QA_OFFLINE_COINS = 1500;

    void Start() override;

private:
    static void ShowQaDialog();
};

}  // namespace Kestrova::Manager
