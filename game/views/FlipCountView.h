#pragma once
// The flip counter of the in-play overlay: on every counted flip it pops up with "x" and
// the count and a praise word, holds for a moment and fades away. The praise words are
// table keys, shown in the player's language, and go round in a cycle: the first flip gets
// the first word, and after the last word the first comes again.
//
// The counter hides itself before the first frame, so nothing shows until the first flip.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

class FlipCountView : public engine::Component {
public:
    static constexpr float FADE_IN_SECONDS = 0.1f;
    static constexpr float HOLD_SECONDS = 0.6f;
    static constexpr float FADE_OUT_SECONDS = 0.2f;
    static constexpr float PUNCH_AMOUNT = 0.06f;
    static constexpr float PUNCH_SECONDS = 0.4f;

    engine::Ref<engine::Text> m_CountNumberText;
    engine::Ref<engine::Text> m_FlipPraiseText;
    // Localisation keys of the praise words, in the order they are shown.
    std::vector<std::string> m_FlipPraises;

    static void Describe(engine::Fields<FlipCountView>& f);

    void Awake() override;
    void Start() override;

    void UpdateFlipCountText(int flipCount);
    void Hide();

    // Which praise word the n-th flip shows: (n - 1) modulo the number of words.
    static size_t PraiseIndex(int flipCount, size_t praiseCount);

private:
    engine::Ref<engine::CanvasGroup> m_CanvasGroup;
};
