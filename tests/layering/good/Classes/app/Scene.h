#pragma once
#include "net/Session.h"
#include "Common/Button.h"
