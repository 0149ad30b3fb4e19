/*
 * Throws out a ring of small pictures as children of its own object, then leaves them to the
 * tweens. Play() makes the pieces and starts two tweens for each: one flies the piece outward, the
 * other fades its alpha to zero over the same time. When the flight completes, its callback lowers
 * m_Alive and destroys the piece. The callbacks hold engine::Ref handles and test them before use,
 * so a piece or burst that is gone is passed over. Calling Play() again during a burst adds to
 * m_Alive.
 */
#include "views/UiParticleBurst.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Kestrova {

void UiParticleBurst::Describe(engine::Fields<UiParticleBurst>& f)
{
    f.Field("count", &UiParticleBurst::count)
        .Field("radius", &UiParticleBurst::radius)
        .Field("seconds", &UiParticleBurst::seconds)
        .Field("size", &UiParticleBurst::size)
        .Field("sprite", &UiParticleBurst::sprite)
        .Field("color", &UiParticleBurst::color);
}

void UiParticleBurst::Play()
{
    auto& world = engine::World::Current();
    // A count of 0 or less makes no pieces, so the division by count below is not reached with
    // zero.
    for (int i = 0; i < count; ++i) {
        engine::SceneObject* piece = world.CreateObject("Piece", &GetSceneObject());
        auto* rect = piece->AddComponent<engine::RectTransform>();
        rect->sizeDelta = {size, size};
        auto* image = piece->AddComponent<engine::Image>();
        image->raycastTarget = false;
        image->color = color;
        image->preserveAspect = true;
        if (!sprite.empty()) image->SetSprite(sprite);

        // Evenly round the circle, every other piece a little further, upwards a touch more.
        const float angle = engine::PI * 2.0f * static_cast<float>(i) / static_cast<float>(count);
        // With the default radius of 170, even pieces reach 170 and odd ones 119, and all are
        // lifted by 42.5. Piece 0 of 12 ends at (170, 42.5), piece 3 at about (0, 161.5).
        const float reach = radius * (i % 2 == 0 ? 1.0f : 0.7f);
        const engine::Vec2 end{std::cos(angle) * reach, std::sin(angle) * reach + radius * 0.25f};
        engine::Ref<engine::RectTransform> r = rect;
        engine::Ref<engine::Image> im = image;
        ++m_Alive;
        engine::Ref<UiParticleBurst> self = this;
        engine::Tween::To([r] { return r ? r->anchoredPosition : engine::Vec2{0, 0}; },
                          [r](engine::Vec2 v) {
                              if (auto* t = r.Get()) t->anchoredPosition = v;
                          },
                          end, seconds)
            .SetLink(piece)
            .OnComplete([self, piece = engine::Ref<engine::SceneObject>(piece)] {
                if (auto* me = self.Get()) --me->m_Alive;
                if (auto* p = piece.Get()) engine::World::Current().Destroy(p);
            });
        // The quadratic ease holds the picture back from fading early: halfway through, a piece
        // that began at alpha 1 still has 0.75.
        engine::Tween::To([im] { return im ? im->color.a : 0.0f; },
                          [im](float a) {
                              if (auto* t = im.Get()) t->color.a = a;
                          },
                          0.0f, seconds)
            .SetEase(engine::EEase::IN_QUAD)
            .SetLink(piece);
    }
}

}  // namespace Kestrova
