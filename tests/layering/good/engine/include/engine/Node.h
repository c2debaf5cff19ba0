#pragma once
#include "engine/Types.h"
#include <vector>
