#pragma once
// Snapshots of components or objects for the passes that run hooks over them (creation,
// activation, destruction): a hook may add components and children, which the pass must not
// visit, or run a pass of its own (an Awake that instantiates), which stacks its snapshot on
// top of this one. The storage is shared and kept from pass to pass, so a pass allocates
// nothing once the stack has grown to the deepest nesting seen.

#include <cstddef>
#include <vector>

namespace engine::detail {

template <typename T>
class HookSnapshot {
public:
    HookSnapshot() : m_Base(Stack().size()), m_End(m_Base) {}
    template <typename Range>
    explicit HookSnapshot(const Range& items) : m_Base(Stack().size())
    {
        for (auto& item : items) Stack().push_back(&*item);
        m_End = Stack().size();
    }
    ~HookSnapshot() { Stack().resize(m_Base); }
    HookSnapshot(const HookSnapshot&) = delete;
    HookSnapshot& operator=(const HookSnapshot&) = delete;

    // Adds one more entry; only while no other snapshot is stacked above this one.
    void Add(T* item)
    {
        Stack().push_back(item);
        m_End = Stack().size();
    }
    size_t Size() const { return m_End - m_Base; }
    T* operator[](size_t i) const { return Stack()[m_Base + i]; }

private:
    static std::vector<T*>& Stack()
    {
        static std::vector<T*> stack;
        return stack;
    }
    size_t m_Base;
    size_t m_End;
};

}  // namespace engine::detail
