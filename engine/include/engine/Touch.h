// One finger (or mouse button) on the screen: its id, where it is now, where it was at the previous
// event and where it came down, all in design units with y up. Owned by the touch dispatcher from
// touch-down to touch-up; handlers must not keep the pointer past the ending event.
#pragma once

#include "engine/Types.h"

namespace engine {

class Touch {
public:
    Touch(int id, const Vec2& location) : m_id(id), m_location(location), m_previous(location), m_start(location) {}

    int getId() const { return m_id; }
    const Vec2& getLocation() const { return m_location; }
    const Vec2& getPreviousLocation() const { return m_previous; }
    const Vec2& getStartLocation() const { return m_start; }
    Vec2 getDelta() const { return m_location - m_previous; }

    // Moves the touch: the current location becomes the previous one.
    void moveTo(const Vec2& location)
    {
        m_previous = m_location;
        m_location = location;
    }

private:
    int m_id;
    Vec2 m_location;
    Vec2 m_previous;
    Vec2 m_start;
};

} // namespace engine
