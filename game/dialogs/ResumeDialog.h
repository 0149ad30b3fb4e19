#pragma once
// The offline-earnings dialog: says how many coins the game earned while the player was
// away, and offers them once or three times over. The message comes from the table
// ("earned-rewards-offline") with the amount in place of "{earned-coin}". Nothing in the
// game opens it yet (QA: --qa-dialog ResumeDialog).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

namespace Kestrova::Dialogs {

class ResumeDialog : public engine::Component {
public:
    static constexpr const char* MESSAGE_KEY = "earned-rewards-offline";

    engine::Ref<engine::Text> gotRewards;

    static void Describe(engine::Fields<ResumeDialog>& f);

    void Awake() override;
};

}  // namespace Kestrova::Dialogs
