/*
 * Moves a sliding trampoline a step per update and answers the player's touch with a ring and a
 * bed punch. Solid collisions and triggers both lead to OnPlayerContact(), which acts only during
 * play and then clears HorizontalMovable, the flag Update() tests before each slide. Both effects
 * kill their earlier tweens first, so contacts may follow one another closely.
 */
#include "controller/TrampolineController.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/tween/Tween.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/SpriteRenderer.h"
#include "util/AppUtil.h"

namespace Kestrova::Controller {

using engine::Vec3;
using Util::AppUtil;

namespace {
constexpr const char* PLAYER_TAG = "Player";

// The colour of the ring's sprite, or of its mesh when it is drawn as one.
engine::Color* RingColor(engine::SceneObject& ring)
{
    // A sprite wins over a mesh when the ring has both; with neither, the result is null and the
    // ring grows without fading.
    if (auto* sprite = ring.GetComponent<engine::SpriteRenderer>()) return &sprite->color;
    if (auto* mesh = ring.GetComponent<engine::MeshRenderer>()) return &mesh->color;
    return nullptr;
}
}  // namespace

void TrampolineController::Describe(engine::Fields<TrampolineController>& f)
{
    f.Field("CircleEffect", &TrampolineController::CircleEffect)
        .Field("TrampolineFloor", &TrampolineController::TrampolineFloor)
        .Field("HorizontalMovable", &TrampolineController::HorizontalMovable)
        .Field("isMovingToLeft", &TrampolineController::isMovingToLeft);
}

void TrampolineController::Update()
{
    if (HorizontalMovable && !AppUtil::IS_GAMEOVER) Slide();
}

void TrampolineController::Slide()
{
    engine::Transform& t = GetTransform();
    Vec3 p = t.Position();
    if (isMovingToLeft) {
        p.x -= SLIDE_STEP;
        // The turn is decided after the step, so the bed may pass a bound by up to one step: from
        // -3.58 it goes to about -3.63, turns, and is back near -3.58 on the next update.
        if (p.x <= SLIDE_LEFT_BOUND) isMovingToLeft = false;
    } else {
        p.x += SLIDE_STEP;
        if (p.x >= SLIDE_RIGHT_BOUND) isMovingToLeft = true;
    }
    t.SetPosition(p);
}

void TrampolineController::OnCollisionEnter(const engine::Collision& collision)
{
    if (collision.gameObject && collision.gameObject->CompareTag(PLAYER_TAG)) OnPlayerContact();
}

void TrampolineController::OnTriggerEnter(engine::Collider& other)
{
    if (other.GetSceneObject().CompareTag(PLAYER_TAG)) OnPlayerContact();
}

void TrampolineController::OnPlayerContact()
{
    if (!AppUtil::IS_PLAYING || AppUtil::IS_GAMEOVER) return;
    PlayRing();
    PunchBed();
    HorizontalMovable = false;
}

void TrampolineController::PlayRing()
{
    engine::SceneObject* ring = CircleEffect.Get();
    if (!ring) return;
    ring->SetActive(true);
    engine::Transform& t = ring->GetTransform();
    // A replay starts over: the tweens of the last contact would fight the new ones.
    engine::Tween::Kill(ring);
    t.SetLocalScale(Vec3(RING_START_SCALE, RING_START_SCALE, 1.0f));
    engine::Color* color = RingColor(*ring);
    // Undoes the last fade before the new target is built from this colour, so each replay fades
    // from opaque white to transparent white.
    if (color) *color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Tween::Scale(t, Vec3(RING_END_SCALE, RING_END_SCALE, 1.0f), RING_GROW_SECONDS);
    // The fade lasts half as long as the growth, so the ring is gone from sight at about the
    // middle of its spread. The lambdas hold a raw pointer into the ring's component, hence the
    // link to the ring.
    if (color)
        engine::Tween::To([color] { return *color; }, [color](engine::Color c) { *color = c; },
                          engine::Color{color->r, color->g, color->b, 0.0f}, RING_FADE_SECONDS)
            .SetLink(ring);
}

void TrampolineController::PunchBed()
{
    engine::SceneObject* bed = TrampolineFloor.Get();
    if (!bed) return;
    // A second punch on a bed still springing would swing about the punched scale and leave it there.
    engine::Tween::Kill(bed->GetTransform(), true);
    engine::Tween::PunchScale(bed->GetTransform(), Vec3(BED_PUNCH), BED_PUNCH_SECONDS, BED_PUNCH_VIBRATO,
                              BED_PUNCH_ELASTICITY);
}

}  // namespace Kestrova::Controller
