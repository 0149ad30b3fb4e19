/*
 * Moves a camera and a slide container to the position stored for the current slide and writes its
 * number. Start shows the initial slide; after that the arrow keys go through ChangeSlide, which
 * settles the index before ShowSlide uses it.
 */
#include "blockfield/Showroom.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Input.h"

#include <string>

namespace Kestrova {

void Showroom::Describe(engine::Fields<Showroom>& f)
{
    f.Field("showroomCamera", &Showroom::showroomCamera)
        .Field("slidesContainer", &Showroom::slidesContainer)
        .Field("slideNumber", &Showroom::slideNumber)
        .Field("slides", &Showroom::slides);
}

void Showroom::Start()
{
    ShowSlide();
}

void Showroom::Update()
{
    if (engine::Input::GetKeyDown(engine::EKey::RIGHT_ARROW)) ChangeSlide(1);
    if (engine::Input::GetKeyDown(engine::EKey::LEFT_ARROW)) ChangeSlide(-1);
}

void Showroom::ChangeSlide(int i)
{
    if (slides.empty()) return;
    const int count = static_cast<int>(slides.size());
    currentSlide += i;
    // With three slides, -1 from index 0 gives 2, and +1 from index 2 gives 0. A larger step past
    // an end also lands on the opposite end slide.
    if (currentSlide < 0) currentSlide = count - 1;
    if (currentSlide >= count) currentSlide = 0;
    ShowSlide();
}

void Showroom::ShowSlide()
{
    // Start comes here without checking for slides, so an empty list must stop here.
    if (currentSlide < 0 || currentSlide >= static_cast<int>(slides.size())) return;
    const engine::Vec2 slide = slides[static_cast<size_t>(currentSlide)];
    if (auto* camera = showroomCamera.Get()) {
        engine::Vec3 p = camera->GetTransform().Position();
        camera->GetTransform().SetPosition({slide.x, p.y, p.z});
    }
    if (auto* container = slidesContainer.Get()) {
        engine::Vec3 p = container->GetTransform().LocalPosition();
        container->GetTransform().SetLocalPosition({slide.y, p.y, p.z});
    }
    if (auto* text = slideNumber.Get())
        text->text = std::to_string(currentSlide + 1) + "/" + std::to_string(slides.size());
}

}  // namespace Kestrova
