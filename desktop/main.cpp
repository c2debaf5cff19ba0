// The desktop client's entry point. The director and the game arrive with the engine and app shell.
#include "engine/Log.h"

int main()
{
    engine::logInfo("shelvio: starting");
    return 0;
}
