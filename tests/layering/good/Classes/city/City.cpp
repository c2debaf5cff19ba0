#include "City.h"
#include "city/City.h"
#include "data/Record.h"
#include "CityGenerated.h"
#include <json/json.h>
