#include "Log.h"
#include "net/Session.h"
