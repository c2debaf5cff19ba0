#include "engine/Node.h"
#include "app/Scene.h"
