#pragma once
// A UI image: a sprite tinted by a colour, drawn over its rect. With no sprite it draws its
// rect in plain colour (a panel, a dimmer, an invisible hit area with alpha 0).
//
// SIMPLE images draw the whole sprite. FILLED images draw part of it, for progress bars and
// timers: HORIZONTAL and VERTICAL fills keep fillAmount of the rect from the fillOrigin edge
// (horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top); RADIAL_360 keeps a pie slice of
// fillAmount × 360° around the centre, starting at fillOrigin (0 bottom, 1 right, 2 top,
// 3 left) and turning clockwise or not. preserveAspect shrinks the drawn rect to the
// sprite's aspect, keeping the pivot point where it is. Pointer hits use the whole rect,
// whatever the fill. In files the image type is authored as "imageType" ("type" names the
// component).

#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>

namespace engine {

enum class EImageType { SIMPLE = 0, FILLED = 1 };
enum class EFillMethod { HORIZONTAL = 0, VERTICAL = 1, RADIAL_360 = 2 };

template <>
struct EnumNames<EImageType> {
    static std::vector<std::string> Get() { return {"SIMPLE", "FILLED"}; }
};
template <>
struct EnumNames<EFillMethod> {
    static std::vector<std::string> Get() { return {"HORIZONTAL", "VERTICAL", "RADIAL_360"}; }
};

class Image : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    EImageType type = EImageType::SIMPLE;
    EFillMethod fillMethod = EFillMethod::HORIZONTAL;
    int fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    static void Describe(Fields<Image>& f);

    // Loads the sprite at a resource path; a missing or broken sprite is reported and the
    // image goes on without one. An empty path clears the sprite.
    bool SetSprite(const std::string& path);
    // Sets sizeDelta to the sprite's size in pixels (a point-anchored image then shows it 1:1).
    void SetNativeSize();

    float ClampedFillAmount() const;
    // The rect the sprite is drawn in, inside a laid-out rect with the given pivot.
    Rect DrawRect(const Rect& rect, Vec2 pivot) const;
    // The part of the drawn rect a linear fill keeps, as fractions of it from its
    // bottom-left (x, y, width, height in [0, 1]); the whole for SIMPLE and radial images.
    Rect FillFraction() const;
    // Start of a radial fill in degrees, counter-clockwise from +x, and its signed sweep
    // (negative when clockwise).
    float RadialStartDegrees() const;
    float RadialSweepDegrees() const;
    // True when the fill covers a point of the drawn rect.
    bool FillContains(const Rect& drawRect, Vec2 point) const;
};

}  // namespace engine
