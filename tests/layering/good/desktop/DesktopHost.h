#pragma once
#include "net/Session.h"
