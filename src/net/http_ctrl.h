// CHttpCtrl (g_HttpCtrl): the game server client. Commands become records of a ten-record queue;
// Process (once a frame, while no popup is open) sends them one at a time as a JSON object of
// string members in an HTTPS POST and hands each reply to its command's handler. A failed
// exchange shows the network popup, whose button resends the same record (reSendPacket).
//
// Index: records | the server's address | queue and transport | reply reading | commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"

namespace Json {
class Value;
}
namespace pf {
class HttpClient;
struct HttpResponse;
}  // namespace pf

// --- Records ---

constexpr int PACKET_MAX = 10;
constexpr int PACKET_PAIR_MAX = 20;
constexpr int PACKET_CMD_LEN = 10;     // with the terminating zero
constexpr int PACKET_KEY_LEN = 50;     // with the terminating zero
constexpr int PACKET_VALUE_LEN = 200;  // with the terminating zero
constexpr int REPLY_MAX = 10240;       // bytes of a reply that the handlers read
constexpr int CUR_CMD_LEN = 100;

enum PacketState {
    PACKET_WAITING = 0,  // queued, or to be sent again
    PACKET_SENT = 1,     // waiting for its reply
    PACKET_DONE = 2,     // reply accepted
};

// One queued request.
struct _PACKETDATA {
    char cmd[PACKET_CMD_LEN];  // "CMD000" .. "CMD004" or "CMDMESS"
    char key[PACKET_PAIR_MAX][PACKET_KEY_LEN];
    char value[PACKET_PAIR_MAX][PACKET_VALUE_LEN];
    int32_t count;  // pairs used
    int32_t state;  // PacketState
};
static_assert(sizeof(_PACKETDATA) == 5020, "the record keeps its size");

// Results that the handlers return beyond the server's own.
constexpr int RESULT_OK = 1;
constexpr int RESULT_SERVER_ERROR = 1778;
constexpr int RESULT_PROTOCOL_BROKEN = 1779;  // also a reply that lacks a member it must carry

// Record name of the request in flight.
extern char m_CurCmd[CUR_CMD_LEN];

// Takes the reply text of the request in flight.
using HttpReplyCallback = void (*)(const std::string& reply);

// Checks a reply and hands it to the handler of the command in flight (g_HttpCtrl).
void httpCallback(const std::string& reply);

class CHttpCtrl : public pf::Node {
public:
    static constexpr const char* kPath = "/default/mini-games";
    static constexpr int kTimeoutSeconds = 600;  // connect and transfer each
    static constexpr int kRandTableSize = 1024;

    CHttpCtrl();
    ~CHttpCtrl() override;

    // The one instance is g_HttpCtrl; this reaches the same pointer, making it on first use.
    static CHttpCtrl* getInstance();
    static void releaseInstance() {}

    // --- The server's address ---
    // "https://host[:port][/prefix]", the game's path added unless the address ends with it.
    // Plain "http://" only to 127.0.0.1 or localhost (the game's own server on this machine).
    // Anything else is refused with one log line (and the reason in `why`) and leaves no
    // address; "" clears it. Read when a request goes out.
    static bool SetServerUrl(const std::string& url, std::string* why = nullptr);
    static const std::string& ServerUrl();
    // Empty when `url` may be posted to, else why not.
    static std::string CheckServerUrl(const std::string& url);

    // --- Queue and transport ---
    void InitPacket();
    // Appends a record of `count` pairs (cut to 20; keys to 49 bytes, values to 199, at whole
    // UTF-8 characters). The new packetCount, 0 when the queue is full or the name too long.
    int Insert(const char* cmd, const char* const* keys, const char* const* values, int count);
    // One step of the queue; the records left (the frame loop's busy indicator while above 0).
    int Process();
    int GetNetState() const { return packetCount; }
    // The record being worked on goes out again on the next Process.
    int reSendPacket();
    // Result 1 ends the record; 1778 and 1779 show the network popup; others keep it in flight.
    void OnResult(int index, int result);
    void MakeHttpPacket(int index);
    void MakeHttpPacket(const char* cmd, const char* const* keys, const char* const* values,
                        int count, HttpReplyCallback callback);
    void postHttpConnection(const std::string& url, const std::string& body,
                            HttpReplyCallback callback);
    void onHttpRequestCompleted(pf::HttpClient* client, const pf::HttpResponse& response);
    // The reply of the request in flight, already known to be its own (httpCallback).
    void HandleReply(const std::string& reply);
    void ShowNetworkPopup();

    // --- Reply reading ---
    // The scan for "name":"value" (every member a quoted string): the name starts the text or
    // follows a '"', and is followed by '"' and ':'; the character after the colon (the value's
    // opening quote) is skipped unchecked and the value runs to the next '"'. A member without
    // that closing quote counts as absent. The value is copied into dest of destSize bytes,
    // zero-terminated, cut at a whole UTF-8 character; absent leaves dest empty. Returns the
    // offset of the value's opening quote, 0 when absent.
    static int ParseFromString(char* dest, size_t destSize, const char* text, const char* name);
    template <size_t N>
    static int ParseFromString(char (&dest)[N], const char* text, const char* name) {
        return ParseFromString(dest, N, text, name);
    }
    // The value's leading number as atoi reads it (stopping at the int limits), 0 when absent.
    static int ParseFromInt(const char* text, const char* name);
    // A top-level member of a jsoncpp object as text (numbers and booleans as jsoncpp writes
    // them), or `fallback` when absent or not a scalar.
    static std::string Convert_JsontoChar(const Json::Value& root, const char* name,
                                          const char* fallback);
    static int Convert_JsontoInt(const Json::Value& root, const char* name, const char* fallback);
    // Letters, digits and - . _ ~ as they are; every other byte as "%" and two lower-case hex
    // digits.
    static std::string urlencode(const std::string& text);
    // lower + randTable[randPt] % (upper - lower), randPt then steps on round the table; an
    // empty range gives lower.
    int GetRand(int upper, int lower);
    void MakeHeader(char* unused);
    void setRequestHeader(const char* name, const char* value);
    void SetShow(int show) { showFlag = show; }

    // --- Commands ---
    void SendUpdate();                                // "CMD000" version check
    void SendLogin();                                 // "CMD001"
    void SendCheckCoin();                             // "CMD002"; none before a login
    void SendAddPoint(int amount, const char* note);  // "CMD003"; held until a login
    void SendRegistGCM();                             // "CMD004"
    void SendControlMessage(int message);             // "CMDMESS", never sent

    // The reply handlers of the command table; each returns a result.
    int ReplyUpdate(const char* reply);
    int ReplyLogin(const char* reply);
    int ReplyCheckCoin(const char* reply);
    int ReplyAddPoint(const char* reply);
    int ReplyRegistGCM(const char* reply);

    static constexpr int GAME_CODE_LEN = 20;
    static constexpr int MARKET_URL_LEN = 1024;
    static constexpr int MESSAGE_LEN = 2048;
    static constexpr int LOGIN_KEY_LEN = 40;
    static constexpr int REG_ID_LEN = 200;

    int packetCount;  // 0..PACKET_MAX
    int curPacket;
    _PACKETDATA packet[PACKET_MAX];
    char regId[REG_ID_LEN];
    int randTable[kRandTableSize];
    int randPt;
    int showFlag;
    char gameCode[GAME_CODE_LEN];
    char marketUrl[MARKET_URL_LEN];
    char message[MESSAGE_LEN];
    int manageType;
    int userCode;  // 0 until a login succeeded
    char loginKey[LOGIN_KEY_LEN];
    std::vector<std::string> headers;  // "Name: value"
    std::string replyText;
    std::string requestTag;

    // Coin changes made before the login, sent as one change once the user code is known: a
    // change with user code 0 is refused by the server and would come back for good.
    long long heldAmount = 0;
    bool holding = false;
    char heldNote[PACKET_VALUE_LEN] = {};

private:
    // Appends a record; 0 when the queue is full.
    int Append(const char* cmd, std::initializer_list<std::pair<const char*, const char*>> pairs);
    // The held coin change, queued now that the user code is known.
    void SendHeldPoints();
    std::string NextRequestTag();
    // The body's or the reply's text for the host's log, credentials blanked.
    static std::string ForLog(const Json::Value& root);

    // Completions of requests still on their way hold it weakly: a dead client gets none.
    std::shared_ptr<CHttpCtrl*> self_;
    HttpReplyCallback sentCallback_ = nullptr;  // callback of the request in flight
    uint32_t lastTag_ = 0;
    char replyBuf_[REPLY_MAX + 1];
    char cmdBuf_[CUR_CMD_LEN];
};
