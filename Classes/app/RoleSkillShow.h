// The role-skill overlay that a question board and the duel's rival-turn view both play when a role
// skill goes off: the role's sound, then the "RoleSkill" animation (repeated, `frameDelay` seconds
// a frame) centred at `centre` on `parent` (z 10, `tag`, replacing an earlier overlay of that tag),
// carrying the role's picture, the skill's name sliding in from the left and the onset text from the
// right, both in 0.6 s.
#pragma once

#include "engine/Types.h"

namespace engine {
class Node;
} // namespace engine

// False (logged under `owner`) when the animation is missing; nothing is then shown.
bool ShowRoleSkill(engine::Node* parent, int tag, int role, float frameDelay, const engine::Vec2& centre, const char* owner);
