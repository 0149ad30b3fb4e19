#pragma once
// What the two collect buttons of the offline-earnings dialog share: showing their amount in
// their own label, and paying an amount, which clears the offline earnings and closes the
// dialog.

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <cstdint>

namespace Kestrova::UI {

class ResumeCollectSupport {
public:
    // Every "{earned-coin}" of the label's current text becomes the amount.
    static void ShowAmount(const engine::Ref<engine::Text>& label, std::int64_t amount);
    static void Pay(std::int64_t amount);
};

}  // namespace Kestrova::UI
