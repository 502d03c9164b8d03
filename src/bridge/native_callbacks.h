// The host activity's native callbacks. The host calls them on the main thread between frames;
// texts arrive as byte arrays with their length and no terminator. Callbacks that need the
// bridge do nothing before it exists.
#pragma once

void Native_BackKey();
int Native_GetProcState();
void Native_setpause();
void Native_startAD();
void Native_SkippAd();
void Native_endAD();
void Native_nativeNotifyFinish();
void Native_FinishGame();
void Native_UploadAchieve();
void Native_LogOutState(int result);
void Native_SetLoadBanner(int loaded);
// Cloud save slots (GameHelper's results; the answer of a host dialog).
void Native_DialogMess(int kind, int answer);
void Native_SendSaveResult(int result);
void Native_SendLoadResult(int result, const char* data, int len);
// Not among the phone host's callbacks: a desktop host's "Load from cloud" needs a way in to
// the game's own flow, which reads the upload date and asks the player before loading.
void Native_LoadUploadInfo();
void Native_SendGooglInfo(const char* id, int idLen, const char* name, int nameLen);
void Native_SendConnectError();
void Native_SendRankInfo(const char* text, int len);
// Match room: the player's and the opponent's nicknames, a packet from the opponent (at most
// 2047 bytes are read), and the opponent gone. The player's nickname may come before the
// bridge exists: it makes the bridge then.
void Native_SendEnterUserNick(const char* nick, int len);
void Native_SendEnterOppNick(const char* nick, int len);
void Native_RecvPacket(const char* packet, int len);
void Native_DisconnectOppsite();
