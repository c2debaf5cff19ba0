#include "DesktopHost.h"
#include "city/City.h"
#include "sdl/SdlPlatform.h"
#include "protocol/MessageCatalogue.h"
