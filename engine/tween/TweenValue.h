#pragma once
// The value types a tween can carry through a getter and a setter (float, Vec2, Vec3,
// Vec4, Color, Quat), how each is blended and what "relative" means for it, and the
// plugin that drives such a value. Other modules reach it through Tween::To().

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenPlugin.h"

#include <type_traits>
#include <utility>

namespace engine {

template <typename T>
struct TweenValue;

template <typename T>
    requires std::is_same_v<T, float> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
             std::is_same_v<T, Vec4>
struct TweenValue<T> {
    // Unclamped, so an overshooting ease (out-back) overshoots the value too; the ends are
    // exact, so a finished tween leaves precisely its end value.
    static T Lerp(const T& a, const T& b, float t) { return t == 1.0f ? b : t == 0.0f ? a : a + (b - a) * t; }
    static T Offset(const T& start, const T& by) { return start + by; }
};

template <>
struct TweenValue<Color> {
    static Color Lerp(const Color& a, const Color& b, float t)
    {
        if (t == 1.0f) return b;
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static Color Offset(const Color& s, const Color& by) { return {s.r + by.r, s.g + by.g, s.b + by.b, s.a + by.a}; }
};

template <>
struct TweenValue<Quat> {
    // Shortest arc; relative turns by the end rotation about the start's own axes.
    static Quat Lerp(const Quat& a, const Quat& b, float t) { return t == 1.0f ? b : glm::slerp(a, b, t); }
    static Quat Offset(const Quat& start, const Quat& by) { return start * by; }
};

template <typename T>
concept Tweenable = requires(const T& a, float t) {
    { TweenValue<T>::Lerp(a, a, t) } -> std::convertible_to<T>;
    { TweenValue<T>::Offset(a, a) } -> std::convertible_to<T>;
};

// Drives a value through a getter and a setter. With a guard object the plugin stops
// touching its target once that object is destroyed (transform tweens guard their own
// object, since their getter and setter hold its transform).
template <Tweenable T, typename Getter, typename Setter>
class ValueTweenPlugin final : public TweenPlugin {
public:
    ValueTweenPlugin(Getter getter, Setter setter, const T& end, SceneObject* guard = nullptr)
        : m_Getter(std::move(getter)), m_Setter(std::move(setter)), m_End(end), m_Target(end), m_Guard(guard),
          m_Guarded(guard != nullptr)
    {
    }
    void Capture(bool relative) override
    {
        m_Start = static_cast<T>(m_Getter());
        m_Target = relative ? TweenValue<T>::Offset(m_Start, m_End) : m_End;
    }
    void Apply(float eased) override { m_Setter(TweenValue<T>::Lerp(m_Start, m_Target, eased)); }
    bool TargetAlive() const override { return !m_Guarded || static_cast<bool>(m_Guard); }

private:
    Getter m_Getter;
    Setter m_Setter;
    T m_End;
    T m_Start{};
    T m_Target;
    Ref<SceneObject> m_Guard;
    bool m_Guarded;
};

}  // namespace engine
