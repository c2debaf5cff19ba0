// Intrusive reference counting for every engine object.
//
// A new object starts with one reference owned by its creator. `autorelease` hands that reference to
// the current autorelease pool, which releases it when the pool is drained at the end of the frame;
// whoever wants to keep the object retains it first (a parent retains its children). Frame-loop only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release(); // deletes the object when the count reaches zero
    Ref* autorelease();
    unsigned int getReferenceCount() const { return m_referenceCount; }

protected:
    Ref() = default;

private:
    unsigned int m_referenceCount = 1;
};

// Ends a two-phase creation (`new`, then an init that may fail): the object autoreleased when
// `initialised`; otherwise it is released, which frees it, and null comes back. So a create reads
//     auto* sprite = new Sprite();
//     return finishCreate(sprite, sprite->init());
template <typename T>
T* finishCreate(T* object, bool initialised)
{
    if (!initialised) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// The pool of objects whose creator's reference is released at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every pooled object once; objects autoreleased while draining wait for the next drain.
    void drain();
    size_t size() const { return m_objects.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> m_objects;
};

} // namespace engine
