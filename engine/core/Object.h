#pragma once
// Identity shared by scene objects and components: a life token that references hold, so
// a reference reads as empty once its target has been destroyed (callers test it like a
// null pointer). Destruction itself is deferred to the end of the frame by the world.

#include <memory>

namespace engine {

struct LifeToken {
    bool alive = true;
};

class Object {
public:
    Object() : m_Life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_Life->alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return m_Life; }
    // True once Destroy was requested; the object still works until the end of the frame.
    bool IsDestroying() const { return m_Destroying; }

protected:
    friend class World;
    friend class SceneObject;
    bool m_Destroying = false;

private:
    std::shared_ptr<LifeToken> m_Life;
};

// A reference that reads as empty once its target is destroyed.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target) {
            m_Ptr = target;
            m_Life = static_cast<const Object*>(target)->Life();
        }
    }
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.Get())
    {
    }

    T* Get() const { return (m_Life && m_Life->alive) ? m_Ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    void Reset()
    {
        m_Ptr = nullptr;
        m_Life.reset();
    }

private:
    T* m_Ptr = nullptr;
    std::shared_ptr<LifeToken> m_Life;
};

}  // namespace engine
