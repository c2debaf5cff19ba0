#include "engine/Node.h"
#include "NodeWalk.h"
#  include "null/NullRenderer.h"
