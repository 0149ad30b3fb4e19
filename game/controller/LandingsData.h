#pragma once
// How a goal landing is judged. The character's pitch when it enters the goal's trigger is
// looked up in three lists of pitch ranges (degrees, in the engine's Euler convention, both
// ends included): perfect, safe and narrow ("girigiri", the character teeters on the edge).
// Each cohort's game configuration points at its own set, so a lenient cohort can be given
// wider ranges than a strict one. The asset is authored; no code writes it.
//
// A narrow range should sit inside one of the bands in which the narrow-landing wobble keeps
// the character teetering ([30, 80] and [280, 345]); outside them it falls at once.

#include "controller/ELandingType.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"

#include <string>
#include <vector>

class LandingsData : public engine::Resource {
public:
    // Each range is (minimum, maximum) pitch in degrees.
    std::vector<engine::Vec2> m_PerfectLandings;
    std::vector<engine::Vec2> m_SafeLandings;
    std::vector<engine::Vec2> m_GirigiriLandings;

    static void Describe(engine::Fields<LandingsData>& f);

    // The class of a landing with these Euler angles (pitch, yaw, roll in degrees). A yaw of
    // exactly 180 is an upside-down body and always FAIL; otherwise the pitch is looked up in
    // the perfect, then the safe, then the narrow ranges, and the first range that holds it
    // decides, so overlapping ranges favour the better class. Roll plays no part.
    ELandingType GetLandingType(const engine::Vec3& rotation) const;

    // Content problems a designer should hear about (a range whose minimum is above its
    // maximum, a pitch outside [0, 360], a narrow range outside the wobble bands), each
    // naming the list and the entry. Empty when the asset is sound.
    std::vector<std::string> Problems() const;
};
