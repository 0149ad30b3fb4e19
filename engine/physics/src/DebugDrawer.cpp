/*
 * Turns Bullet's debug callbacks into calls of a single line callback, so contact points reach it
 * as lines too.
 */
#include "engine/physics/src/DebugDrawer.h"

#include "engine/core/Log.h"
#include "engine/physics/src/BulletMath.h"

namespace engine::detail {

void DebugDrawer::drawLine(const btVector3& from, const btVector3& to, const btVector3& color)
{
    m_Line(ToVec(from), ToVec(to), Color{color.x(), color.y(), color.z(), 1.0f});
}

void DebugDrawer::drawContactPoint(const btVector3& point, const btVector3& normal, btScalar /*distance*/,
                                   int /*lifeTime*/, const btVector3& color)
{
    // The mark shows only where the contact is and which way it faces: 0.1 long for a unit normal.
    drawLine(point, point + normal * btScalar(0.1), color);
}

void DebugDrawer::reportErrorWarning(const char* warning)
{
    Log::Warning(std::string("physics debug draw: ") + warning);
}

}  // namespace engine::detail
