#pragma once
#include "engine/Node.h"
#include "Common/Button.h"
