// Outside the layered folders: not judged.
#include "app/Scene.h"
#include "../server/Log.h"
