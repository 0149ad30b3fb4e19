/*
 * Turns a landing's angles into a landing class and checks the range lists that decide it. Both
 * jobs read the same three lists: the lookup stops at the first match, while the check walks every
 * entry and collects messages. The check changes nothing and the lookup does not consult it, so a
 * reported range stays in force.
 */
#include "controller/LandingsData.h"
#include "engine/core/ReflectJson.h"

#include <fmt/format.h>

void LandingsData::Describe(engine::Fields<LandingsData>& f)
{
    f.Field("m_PerfectLandings", &LandingsData::m_PerfectLandings)
        .Field("m_SafeLandings", &LandingsData::m_SafeLandings)
        .Field("m_GirigiriLandings", &LandingsData::m_GirigiriLandings);
}

namespace {

// An empty list matches nothing, and neither does a reversed range such as (40, 20). A span
// through 0 has to be written as two ranges, for example (350, 360) and (0, 10).
bool InAnyRange(const std::vector<engine::Vec2>& ranges, float pitch)
{
    for (const engine::Vec2& r : ranges)
        if (r.x <= pitch && pitch <= r.y) return true;
    return false;
}

// The pitch bands in which a narrowly landed character keeps teetering.
struct Band {
    float x, y;
};
constexpr Band WOBBLE_BANDS[] = {{30.0f, 80.0f}, {280.0f, 345.0f}};

void CheckList(const char* name, const std::vector<engine::Vec2>& ranges, bool mustWobble,
               std::vector<std::string>& out)
{
    for (size_t i = 0; i < ranges.size(); ++i) {
        const engine::Vec2& r = ranges[i];
        if (r.x > r.y) out.push_back(fmt::format("{}[{}]: minimum {} is above maximum {}", name, i, r.x, r.y));
        if (r.x < 0.0f || r.y > 360.0f)
            out.push_back(fmt::format("{}[{}]: [{}, {}] reaches outside the pitch range [0, 360]", name, i, r.x, r.y));
        if (mustWobble) {
            bool inside = false;
            // The whole range must fit in one band: [35, 60] passes, while [70, 90] is reported
            // because 90 lies above 80.
            for (const auto& band : WOBBLE_BANDS) inside = inside || (band.x <= r.x && r.y <= band.y);
            if (!inside)
                out.push_back(
                    fmt::format("{}[{}]: [{}, {}] is not inside a wobble band ([30, 80] or [280, 345]), "
                                "so such a landing falls at once",
                                name, i, r.x, r.y));
        }
    }
}

}  // namespace

ELandingType LandingsData::GetLandingType(const engine::Vec3& rotation) const
{
    const float pitch = rotation.x;
    // The comparison is exact, so a yaw of 179.9 is still judged by its pitch.
    if (rotation.y == 180.0f) return ELandingType::FAIL;
    if (InAnyRange(m_PerfectLandings, pitch)) return ELandingType::PERFECT;
    if (InAnyRange(m_SafeLandings, pitch)) return ELandingType::SAFE;
    if (InAnyRange(m_GirigiriLandings, pitch)) return ELandingType::GIRIGIRI;
    return ELandingType::FAIL;
}

std::vector<std::string> LandingsData::Problems() const
{
    std::vector<std::string> out;
    CheckList("m_PerfectLandings", m_PerfectLandings, false, out);
    CheckList("m_SafeLandings", m_SafeLandings, false, out);
    CheckList("m_GirigiriLandings", m_GirigiriLandings, true, out);
    return out;
}
