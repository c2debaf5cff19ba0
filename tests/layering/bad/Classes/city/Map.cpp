#include "app/Scene.h"
#if __has_include("pvp/Hall.h")
#include "pvp/Hall.h"
#endif
