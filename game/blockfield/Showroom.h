#pragma once
// Remains of the earlier ball-and-block field: a slide viewer for a showroom camera. The
// left and right arrow keys step through the slides, wrapping at both ends; each slide is
// the camera's x (x) and the slide container's local x (y).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

#include <vector>

namespace Kestrova {

class Showroom : public engine::Component {
public:
    engine::Ref<engine::SceneObject> showroomCamera;
    engine::Ref<engine::SceneObject> slidesContainer;
    engine::Ref<engine::Text> slideNumber;
    int currentSlide = 0;
    std::vector<engine::Vec2> slides;

    static void Describe(engine::Fields<Showroom>& f);

    void Start() override;
    void Update() override;
    void ChangeSlide(int i);

private:
    void ShowSlide();
};

}  // namespace Kestrova
