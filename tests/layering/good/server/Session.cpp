#include "Log.h"
#include "protocol/MessageCatalogue.h"
#include <sqlite3.h>
