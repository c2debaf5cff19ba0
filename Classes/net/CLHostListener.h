// CLHostListener: the game's side of the host's native callbacks. CLHostBridge stores what they
// carry and then tells the listener, always on the frame loop. Every method does nothing by default,
// so a listener overrides only what it handles. Texts arrive already cut to the bridge's limits.
#pragma once

#include <string>

class CLHostListener {
public:
    virtual ~CLHostListener() = default;

    // channel: the number of the host class that called back (1 cn, 2 mi, 3 wdj).
    virtual void onGetLoginGameInfo(int /*channel*/, int /*network*/, const std::string& /*client*/,
                                    const std::string& /*deviceId*/) {}
    virtual void onGetLoginGameInfoFail(int /*channel*/, int /*code*/) {}
    virtual void onLoginSdkFail(int /*channel*/, int /*code*/) {}
    virtual void onLoginSdkSuccess(int /*channel*/, const std::string& /*uid*/, const std::string& /*session*/) {}
    virtual void onGetPicSuccess(int /*channel*/, const std::string& /*base64*/) {}
    // Channel 1's nativepaySdkSuccess and channels 2 and 3's nativeBuySdkSuccess.
    virtual void onPaySuccess(int /*channel*/, const std::string& /*status*/) {}
};
