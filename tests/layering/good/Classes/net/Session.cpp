#include "net/Session.h"
#include "Common/Button.h"
#include "../data/Record.h"
