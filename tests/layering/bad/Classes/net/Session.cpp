#include "Common/Button.h"
#include "app/Scene.h"
