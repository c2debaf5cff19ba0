#include "Log.h"
#include "Bot.h"
