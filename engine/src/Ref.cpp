#include "engine/Ref.h"

#include "engine/Assert.h"

#include <algorithm>

namespace engine {

Ref::~Ref() = default;

void Ref::retain()
{
    if (ENGINE_ASSERT(m_referenceCount > 0, "Ref: retain of a released object"))
        ++m_referenceCount;
}

void Ref::release()
{
    if (!ENGINE_ASSERT(m_referenceCount > 0, "Ref: release of a released object"))
        return;
    if (--m_referenceCount == 0)
        delete this;
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::getInstance()
{
    // Never destroyed: objects still waiting for a drain when the process ends stay owned by the
    // pool instead of being lost (or released after the engine's other singletons are gone).
    static AutoreleasePool* pool = new AutoreleasePool;
    return *pool;
}

void AutoreleasePool::addObject(Ref* object)
{
    m_objects.push_back(object);
}

void AutoreleasePool::drain()
{
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects)
        object->release();
}

bool AutoreleasePool::contains(const Ref* object) const
{
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

} // namespace engine
