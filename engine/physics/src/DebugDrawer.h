#pragma once
// Hands Bullet's debug lines (collider outlines, contact points, joint frames) to a plain
// callback in engine types, so a renderer can draw them without knowing Bullet.

#include "engine/physics/PhysicsWorld.h"

#include <LinearMath/btIDebugDraw.h>

namespace engine::detail {

class DebugDrawer : public btIDebugDraw {
public:
    explicit DebugDrawer(const PhysicsWorld::DebugLine& line) : m_Line(line) {}

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override;
    void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar distance, int lifeTime,
                          const btVector3& color) override;
    void reportErrorWarning(const char* warning) override;
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_Mode = mode; }
    int getDebugMode() const override { return m_Mode; }

private:
    const PhysicsWorld::DebugLine& m_Line;
    int m_Mode = DBG_DrawWireframe | DBG_DrawContactPoints | DBG_DrawConstraints;
};

}  // namespace engine::detail
