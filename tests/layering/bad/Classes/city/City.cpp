#include "app/Scene.h"
#include "pve/Stage.h"
