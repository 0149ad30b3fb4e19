/*
 * Works out where an image's picture lands in its rect and how much of it shows. DrawRect fits the
 * sprite into the rect, and FillContains then tests points against that fitted rect. Horizontal
 * and vertical fills are a box in fractions of the rect, radial ones a start angle and a signed
 * sweep. The amount goes through ClampedFillAmount, so a bad value is handled in one place.
 */
#include "engine/ui/Image.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::Describe(Fields<Image>& f)
{
    f.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        // "type" names the component in files, so the image type goes by another key.
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect);
}

// An empty path clears the sprite and counts as success; a failed load also drops the previous
// sprite.
bool Image::SetSprite(const std::string& path)
{
    if (path.empty()) {
        sprite.reset();
        return true;
    }
    // Load reports a missing or broken file itself; the image then draws as a plain rect.
    sprite = Resources::Load<Sprite>(path);
    return sprite != nullptr;
}

void Image::SetNativeSize()
{
    if (!sprite) return;
    if (auto* rt = GetSceneObject().GetComponent<RectTransform>())
        rt->sizeDelta = Vec2(static_cast<float>(sprite->width), static_cast<float>(sprite->height));
}

float Image::ClampedFillAmount() const
{
    // std::clamp would let NaN through, so a non-finite amount shows the whole image.
    if (!std::isfinite(fillAmount)) return 1.0f;
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

Rect Image::DrawRect(const Rect& rect, Vec2 pivot) const
{
    if (!preserveAspect || !sprite || sprite->width <= 0 || sprite->height <= 0 || rect.width <= 0 ||
        rect.height <= 0)
        return rect;
    float spriteAspect = sprite->Aspect();
    float rectAspect = rect.width / rect.height;
    Rect r = rect;
    // A square sprite in a 200 x 100 rect (aspect 2) keeps height 100 and narrows to width 100;
    // pivot x 0.5 then shifts it right by 50.
    if (spriteAspect > rectAspect) {
        r.height = rect.width / spriteAspect;
        r.y += (rect.height - r.height) * pivot.y;
    } else {
        r.width = rect.height * spriteAspect;
        r.x += (rect.width - r.width) * pivot.x;
    }
    return r;
}

// Radial fills get the whole box, as their cut is an angle. A horizontal fill of 0.25 from origin
// 1 gives x 0.75, width 0.25.
Rect Image::FillFraction() const
{
    if (type != EImageType::FILLED) return {0, 0, 1, 1};
    float a = ClampedFillAmount();
    switch (fillMethod) {
    case EFillMethod::HORIZONTAL: return fillOrigin == 1 ? Rect{1 - a, 0, a, 1} : Rect{0, 0, a, 1};
    case EFillMethod::VERTICAL: return fillOrigin == 1 ? Rect{0, 1 - a, 1, a} : Rect{0, 0, 1, a};
    case EFillMethod::RADIAL_360: break;
    }
    return {0, 0, 1, 1};
}

float Image::RadialStartDegrees() const
{
    switch (fillOrigin) {
    case 1: return 0.0f;
    case 2: return 90.0f;
    case 3: return 180.0f;
    default: return 270.0f;
    }
}

float Image::RadialSweepDegrees() const
{
    float sweep = 360.0f * ClampedFillAmount();
    return fillClockwise ? -sweep : sweep;
}

bool Image::FillContains(const Rect& drawRect, Vec2 point) const
{
    if (!drawRect.Contains(point)) return false;
    if (type != EImageType::FILLED) return true;
    float a = ClampedFillAmount();
    if (fillMethod != EFillMethod::RADIAL_360) {
        Rect f = FillFraction();
        Rect part{drawRect.x + f.x * drawRect.width, drawRect.y + f.y * drawRect.height, f.width * drawRect.width,
                  f.height * drawRect.height};
        return part.Contains(point);
    }
    if (a >= 1.0f) return true;
    // Without this, a point exactly on the start angle would pass as 0 <= 0.
    if (a <= 0.0f) return false;
    Vec2 d = point - drawRect.Center();
    float angle = std::atan2(d.y, d.x) * RAD2DEG;  // counter-clockwise from +x
    float fromStart = fillClockwise ? RadialStartDegrees() - angle : angle - RadialStartDegrees();
    // Clockwise from 90, a point at 180 gives -90; unwrapped, that would pass a quarter fill's
    // limit of 90, while 270 does not.
    fromStart = WrapDegrees(fromStart);
    return fromStart <= 360.0f * a;
}

}  // namespace engine
