// The root of a tree the director runs. It spans the window (the design size) and is placed by its
// lower-left corner. Frame-loop only.
#pragma once

#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    Scene();
};

} // namespace engine
