// CLShopRequest: how every screen asks for the shop. The caller names the page to open (1 question
// cards, 2 currency items, 3 roles, 4 props); the request for the catalogue (105) goes with the wait
// overlay, and its reply opens the shop panel that the screen registry makes (CLPanel_Shop) on the
// running scene. A request that cannot go brings the reconnect dialog (SendRequest), so the wait
// overlay never stays up alone. Frame-loop only.
#pragma once

class CLShopRequest {
public:
    static constexpr int kShopPanelTag = 1002;

    // Whether a shop panel is open on the running scene.
    static bool IsShopOpen();
    // Asks for the catalogue to open the shop on `page`.
    static void Open(int page);
    // The "+" buttons of the balance bars: the currency page, unless a shop is open already.
    static void OpenForMoreCurrency();
};
