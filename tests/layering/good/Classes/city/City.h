#pragma once
#include "app/Scene.h"
