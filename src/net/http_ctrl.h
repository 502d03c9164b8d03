// CHttpCtrl (g_HttpCtrl): the game server client. Its queue and commands come with the server.
#pragma once

class CHttpCtrl {
public:
    CHttpCtrl() = default;

    // Per-frame queue work; above 0 while a request is in flight.
    int Process() { return inFlight; }
    // Asks the server for the coin balance (Korean phones).
    void SendCheckCoin();
    void reSendPacket();

    int inFlight = 0;
    int checkCoinRequests = 0;  // asked for since start
};
