#include "city/City.h"
#include "pve/Stage.h"
#include "app/Scene.h"
