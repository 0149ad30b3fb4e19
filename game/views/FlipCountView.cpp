/*
 * Shows a short pop for each flip count it is given: number, praise word, a fade in and out, and a
 * scale punch. The object is switched off in Start and by Hide, and UpdateFlipCountText switches
 * it on again. The fade ends at alpha 0 but leaves the object active.
 */
#include "views/FlipCountView.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "views/HudSupport.h"

#include <fmt/format.h>

#include <string>

void FlipCountView::Describe(engine::Fields<FlipCountView>& f)
{
    f.Field("m_CountNumberText", &FlipCountView::m_CountNumberText)
        .Field("m_FlipPraiseText", &FlipCountView::m_FlipPraiseText)
        .Field("m_FlipPraises", &FlipCountView::m_FlipPraises);
}

void FlipCountView::Awake()
{
    m_CanvasGroup = GetSceneObject().GetComponent<engine::CanvasGroup>();
    if (!m_CanvasGroup) engine::EngineErrorF("{}: the flip counter has no canvas group to fade", GetSceneObject().Name());
    if (m_FlipPraises.empty())
        engine::EngineErrorF("{}: the flip counter has no praise words (m_FlipPraises is empty)",
                             GetSceneObject().Name());
}

void FlipCountView::Start() { GetSceneObject().SetActive(false); }

size_t FlipCountView::PraiseIndex(int flipCount, size_t praiseCount)
{
    // Guards the modulo below against division by zero. The 0 returned here is no valid index, so
    // callers must check for an empty list themselves.
    if (praiseCount == 0) return 0;
    const long long n = static_cast<long long>(praiseCount);
    // Adding n before the second modulo keeps the index in range for counts below 1. With 3 words,
    // flip 4 gives 3 % 3 = 0, and flip 0 gives -1 + 3 = 2, the last word. The 64-bit type keeps
    // the subtraction from overflowing.
    return static_cast<size_t>(((static_cast<long long>(flipCount) - 1) % n + n) % n);
}

void FlipCountView::UpdateFlipCountText(int flipCount)
{
    GetSceneObject().SetActive(true);
    if (m_CountNumberText) m_CountNumberText->text = fmt::format("x{}", flipCount);
    if (m_FlipPraiseText && !m_FlipPraises.empty())
        m_FlipPraiseText->text = Localize::Instance().Get(m_FlipPraises[PraiseIndex(flipCount, m_FlipPraises.size())]);

    // Each flip starts its own pop; an older one still running is left alone, and as the
    // newest writes last it is the one that shows.
    if (engine::CanvasGroup* group = m_CanvasGroup.Get()) {
        // The middle fade aims at the alpha the first one ends on, so it acts as a pause: 0.1 +
        // 0.6 + 0.2 makes 0.9 s in all.
        engine::Tween::Sequence()
            .Append(HudSupport::Fade(*group, 1.0f, FADE_IN_SECONDS))
            .Append(HudSupport::Fade(*group, 1.0f, HOLD_SECONDS))
            .Append(HudSupport::Fade(*group, 0.0f, FADE_OUT_SECONDS))
            .SetLink(&GetSceneObject());
    }
    HudSupport::Punch(GetTransform(), engine::Vec3(PUNCH_AMOUNT, PUNCH_AMOUNT, 0.0f), PUNCH_SECONDS, 10, 1.0f);
}

void FlipCountView::Hide() { GetSceneObject().SetActive(false); }
