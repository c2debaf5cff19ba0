/*
 * Defines the C-linkage functions through which the host answers, and forwards each to the shared
 * bridge with the number of the channel class it belongs to. The five callbacks that the three
 * classes share come from one macro; the payment callbacks are written out because their names and
 * parameters differ. Nothing is stored or checked here: pointers go on as they came, so cutting
 * the texts and choosing when an answer takes effect are left to the bridge's deliver methods.
 */
#include "net/CLHostNative.h"

#include "net/CLHostBridge.h"

namespace {

CLHostBridge& bridge()
{
    return *CLHostBridge::sharedHostBridge();
}

} // namespace

// One block per channel class; the channel number tells the bridge who answered.
#define SHELVIO_HOST_CALLBACKS(prefix, channel)                                                          \
    void Java_com_shelvio_##prefix##_Shelvio_nativeGetLoginGameInfo(int network, const char* client,     \
                                                                    const char* deviceId)                \
    {                                                                                                    \
        bridge().deliverLoginGameInfo(channel, network, client, deviceId);                               \
    }                                                                                                    \
    void Java_com_shelvio_##prefix##_Shelvio_nativeGetLoginGameInfoFail(int code)                        \
    {                                                                                                    \
        bridge().deliverLoginGameInfoFail(channel, code);                                                \
    }                                                                                                    \
    void Java_com_shelvio_##prefix##_Shelvio_nativeLoginSdkFail(int code)                                \
    {                                                                                                    \
        bridge().deliverLoginSdkFail(channel, code);                                                     \
    }                                                                                                    \
    void Java_com_shelvio_##prefix##_Shelvio_nativeLoginSdkSuccess(const char* uid, const char* session) \
    {                                                                                                    \
        bridge().deliverLoginSdkSuccess(channel, uid, session);                                          \
    }                                                                                                    \
    void Java_com_shelvio_##prefix##_Shelvio_nativeGetPicSuccess(const char* base64)                     \
    {                                                                                                    \
        bridge().deliverPicSuccess(channel, base64);                                                     \
    }

extern "C" {

// The prefix is pasted into the function names, so cn with 1 defines
// Java_com_shelvio_cn_Shelvio_nativeLoginSdkFail, which passes 1 on. The pairs must agree with the
// bridge's channel numbers, or one channel's answer would be reported as another's.
SHELVIO_HOST_CALLBACKS(cn, 1)
SHELVIO_HOST_CALLBACKS(mi, 2)
SHELVIO_HOST_CALLBACKS(wdj, 3)

void Java_com_shelvio_cn_Shelvio_nativepaySdkSuccess(const char* /*unused*/, const char* status)
{
    // Only the second text goes on; the first is kept in the parameter list because the host
    // passes it.
    bridge().deliverPaySuccess(1, status);
}

// Unlike channel 1's payment callback, this takes a single text, so the status comes first.
void Java_com_shelvio_mi_Shelvio_nativeBuySdkSuccess(const char* status)
{
    bridge().deliverPaySuccess(2, status);
}

void Java_com_shelvio_wdj_Shelvio_nativeBuySdkSuccess(const char* status)
{
    bridge().deliverPaySuccess(3, status);
}

}

#undef SHELVIO_HOST_CALLBACKS
