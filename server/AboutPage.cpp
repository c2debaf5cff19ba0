/*
 * Builds one HTML page from a fixed head and the credits text, which is escaped and set in a
 * preformatted block to keep its line breaks.
 */
#include "AboutPage.h"

namespace server {

namespace {

std::string escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // One pass over the input means the ampersand of an added entity is never escaped again.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

std::string aboutPage(const std::string& credits)
{
    std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>关于 Shelvio</title></head><body>"
                       "<h1>关于答题小城</h1><p>在小城的店铺里答题闯关，收集印花，换取奖品。</p><h2>Credits</h2>";
    if (credits.empty())
        page += "<p>The credits file (CREDITS.txt) is missing from the resource folder.</p>";
    else
        page += "<pre>" + escaped(credits) + "</pre>";
    return page + "</body></html>\n";
}

} // namespace server
