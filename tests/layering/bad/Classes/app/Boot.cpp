#include "app/Scene.h"
#include "game/Screens.h"
