// The built-in about page (/pages/about.html): what the game is and the credits of its pictures,
// fonts and icon sets, read from the resource folder's CREDITS.txt so that the page and the shipped
// file never disagree.
#pragma once

#include <string>

namespace server {

// The page for the given credits text (shown as it stands, HTML-escaped); an empty text gives a
// page that says the credits file is missing.
std::string aboutPage(const std::string& credits);

} // namespace server
