#pragma once
#include "City.h"
#include "../city/CityMap.h"
