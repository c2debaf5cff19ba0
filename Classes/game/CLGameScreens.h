// CLGameScreens: the one place that knows every screen of the game. RegisterAll fills the screen
// registry with the maker of each scene kind and each panel kind, once at start-up (the desktop host
// calls it before the app starts; tests call it in their fixtures). A new screen is registered here
// and nowhere else.
#pragma once

class CLGameScreens {
public:
    static void RegisterAll();
};
