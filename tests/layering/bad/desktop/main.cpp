#include "city/City.h"
#include "../server/Log.h"
