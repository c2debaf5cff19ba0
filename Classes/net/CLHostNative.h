// The native callbacks through which the host answers, one set per channel class, under the names
// the host calls them by (Java_com_shelvio_<channel>_Shelvio_<callback>). Each hands its values to
// CLHostBridge, which cuts the texts and delivers them on the frame loop. Texts are zero-terminated
// UTF-8; a null pointer counts as "". Safe to call from any thread.
#pragma once

extern "C" {

void Java_com_shelvio_cn_Shelvio_nativeGetLoginGameInfo(int network, const char* client, const char* deviceId);
void Java_com_shelvio_cn_Shelvio_nativeGetLoginGameInfoFail(int code);
void Java_com_shelvio_cn_Shelvio_nativeLoginSdkFail(int code);
void Java_com_shelvio_cn_Shelvio_nativeLoginSdkSuccess(const char* uid, const char* session);
void Java_com_shelvio_cn_Shelvio_nativeGetPicSuccess(const char* base64);
// The first text is not used; the second is the processing status.
void Java_com_shelvio_cn_Shelvio_nativepaySdkSuccess(const char* unused, const char* status);

void Java_com_shelvio_mi_Shelvio_nativeGetLoginGameInfo(int network, const char* client, const char* deviceId);
void Java_com_shelvio_mi_Shelvio_nativeGetLoginGameInfoFail(int code);
void Java_com_shelvio_mi_Shelvio_nativeLoginSdkFail(int code);
void Java_com_shelvio_mi_Shelvio_nativeLoginSdkSuccess(const char* uid, const char* session);
void Java_com_shelvio_mi_Shelvio_nativeGetPicSuccess(const char* base64);
void Java_com_shelvio_mi_Shelvio_nativeBuySdkSuccess(const char* status);

void Java_com_shelvio_wdj_Shelvio_nativeGetLoginGameInfo(int network, const char* client, const char* deviceId);
void Java_com_shelvio_wdj_Shelvio_nativeGetLoginGameInfoFail(int code);
void Java_com_shelvio_wdj_Shelvio_nativeLoginSdkFail(int code);
void Java_com_shelvio_wdj_Shelvio_nativeLoginSdkSuccess(const char* uid, const char* session);
void Java_com_shelvio_wdj_Shelvio_nativeGetPicSuccess(const char* base64);
void Java_com_shelvio_wdj_Shelvio_nativeBuySdkSuccess(const char* status);

}
