// The request queue and its transport: records in, one POST at a time, replies to the command
// table.
#include "net/http_ctrl.h"

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "bridge/jni_ctrl.h"
#include "core/contract.h"
#include "core/globals.h"
#include "core/process.h"
#include "core/random.h"
#include "platform/clock.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "text/text_copy.h"
#include "ui/popup_ctrl.h"
#include "util/util.h"

// Copies each command and its pairs into a fixed array, and a per-frame step works on the record
// at curPacket until its reply is accepted. A record goes from waiting to sent to done; Process
// makes the first move and steps past finished records, while OnResult marks the accepted ones.
// Sending turns the pairs into a JSON body, notes the command name in m_CurCmd and stamps the
// request with a fresh tag. The completion compares that tag with requestTag, then HandleReply
// uses m_CurCmd to pick the handler. After a failure the record stays in place until reSendPacket
// sets it waiting again.
char m_CurCmd[CUR_CMD_LEN] = {};

namespace {

struct CommandEntry {
    const char* cmd;
    int (CHttpCtrl::*handler)(const char* reply);
};

// HandleReply searches this table by exact name. A command without a row can still be sent, but
// its reply ends with result -1 and the record is not finished.
const CommandEntry kCommands[] = {
    {"CMD000", &CHttpCtrl::ReplyUpdate},    {"CMD001", &CHttpCtrl::ReplyLogin},
    {"CMD002", &CHttpCtrl::ReplyCheckCoin}, {"CMD003", &CHttpCtrl::ReplyAddPoint},
    {"CMD004", &CHttpCtrl::ReplyRegistGCM},
};

// Has no row in the table because Process finishes such a record before anything is sent.
constexpr char kControlMessage[] = "CMDMESS";

// The credentials a log line may never carry.
bool IsCredential(const std::string& name) {
    return name == "sns_key" || name == "login_key";
}

// Walks nested objects and arrays and changes the value in place, so callers pass a copy. For
// example {"login_key":"abc","list":[{"sns_key":7}]} keeps its shape, but both members become "".
// A credential that is itself an object or array is replaced whole.
void BlankCredentials(Json::Value* value) {
    if (value->isObject()) {
        for (const std::string& name : value->getMemberNames()) {
            Json::Value& member = (*value)[name];
            if (IsCredential(name))
                member = "";
            else
                BlankCredentials(&member);
        }
    } else if (value->isArray()) {
        for (Json::Value& item : *value) BlankCredentials(&item);
    }
}

// jsoncpp throws where it gives up (nesting past its stack limit); that is just a bad text.
bool ParseJson(const std::string& text, Json::Value* root) {
    try {
        Json::Reader reader;
        return reader.parse(text, *root, false);
    } catch (const std::exception&) {
        return false;
    }
}

// Scheme, host and path: a query could carry what the log must not.
std::string UrlForLog(const std::string& url) {
    // Without a '?' or '#' the search gives npos and the whole text is kept; "host/a?k=1" becomes
    // "host/a".
    return url.substr(0, url.find_first_of("?#"));
}

}  // namespace

// self_ owns only a small heap cell holding this pointer, not the client. Its lifetime is what
// pending completions test through their weak pointers.
CHttpCtrl::CHttpCtrl()
    : packetCount(0),
      curPacket(0),
      randPt(0),
      showFlag(1),
      manageType(0),
      userCode(0),
      self_(std::make_shared<CHttpCtrl*>(this)) {
    memset(packet, 0, sizeof packet);
    memset(regId, 0, sizeof regId);
    memset(gameCode, 0, sizeof gameCode);
    memset(marketUrl, 0, sizeof marketUrl);
    memset(message, 0, sizeof message);
    memset(loginKey, 0, sizeof loginKey);
    memset(replyBuf_, 0, sizeof replyBuf_);
    memset(cmdBuf_, 0, sizeof cmdBuf_);
    // Each entry is below 1024, so the offset GetRand adds to its lower bound is below 1024 too,
    // however wide the range. After 1024 draws the sequence repeats.
    for (int& r : randTable) r = Random() % kRandTableSize;
}

// Dropping self_ makes the weak pointers held by pending requests expire. The global is cleared
// only when it points here, so destroying another instance leaves the registered one in place.
CHttpCtrl::~CHttpCtrl() {
    self_.reset();
    if (g_HttpCtrl == this) g_HttpCtrl = nullptr;
}

CHttpCtrl* CHttpCtrl::getInstance() {
    if (!g_HttpCtrl) g_HttpCtrl = new CHttpCtrl();
    return g_HttpCtrl;
}

// --- Queue ---

void CHttpCtrl::InitPacket() {
    // Slots are freed only here, all together. With ten records queued and nine done, packetCount
    // is still 10 and Insert refuses an eleventh.
    packetCount = 0;
    curPacket = 0;
    memset(packet, 0, sizeof packet);
}

int CHttpCtrl::Insert(const char* cmd, const char* const* keys, const char* const* values,
                      int count) {
    if (!cmd || strlen(cmd) >= PACKET_CMD_LEN) {
        pf::Log("server queue: record name missing or longer than %d bytes", PACKET_CMD_LEN - 1);
        return 0;
    }
    if (packetCount >= PACKET_MAX) {
        pf::Log("server queue full: %s dropped", cmd);
        return 0;
    }
    if (count > PACKET_PAIR_MAX) {
        pf::Log("server queue: %s has %d pairs, the last %d dropped", cmd, count,
                count - PACKET_PAIR_MAX);
        count = PACKET_PAIR_MAX;
    }
    // A negative count or a missing array still queues the command, just without pairs.
    if (count < 0 || (count > 0 && (!keys || !values))) count = 0;

    _PACKETDATA& p = packet[packetCount];
    memset(&p, 0, sizeof p);
    CopyText(p.cmd, sizeof p.cmd, cmd);
    for (int i = 0; i < count; ++i) {
        const char* key = keys[i] ? keys[i] : "";
        const char* value = values[i] ? values[i] : "";
        if (CopyText(p.key[i], sizeof p.key[i], key) < strlen(key))
            pf::Log("server queue: %s member name cut to %d bytes", cmd, PACKET_KEY_LEN - 1);
        // The value is not named: it may be a credential.
        if (CopyText(p.value[i], sizeof p.value[i], value) < strlen(value))
            pf::Log("server queue: %s member %s cut to %d bytes", cmd, p.key[i],
                    PACKET_VALUE_LEN - 1);
    }
    p.count = count;
    p.state = PACKET_WAITING;
    return ++packetCount;
}

// Pairs past the twentieth are left out here without a log line, since Insert then sees at most
// 20. The arrays hold borrowed pointers, which is enough because Insert copies the text before
// returning.
int CHttpCtrl::Append(const char* cmd,
                      std::initializer_list<std::pair<const char*, const char*>> pairs) {
    const char* keys[PACKET_PAIR_MAX];
    const char* values[PACKET_PAIR_MAX];
    int n = 0;
    for (const auto& [key, value] : pairs) {
        if (n == PACKET_PAIR_MAX) break;
        keys[n] = key;
        values[n] = value;
        ++n;
    }
    return Insert(cmd, keys, values, n);
}

// Handles at most one record per call. A sent record matches neither branch, so the queue stands
// still until OnResult or reSendPacket changes its state.
int CHttpCtrl::Process() {
    if (packetCount <= 0) return 0;
    _PACKETDATA& p = packet[curPacket];
    if (strcmp(p.cmd, kControlMessage) == 0) {
        // A message for the screen in the queue's order; nothing goes to the server.
        if (g_Proc) g_Proc->SendMess(MESS_HTTP_CONTROL, atoi(p.key[0]), 0, 0);
        p.state = PACKET_DONE;
    }
    if (p.state == PACKET_DONE) {
        // Finishing the last record resets the queue, so this same call already returns 0.
        // Otherwise the next record is sent on the following call.
        if (++curPacket >= packetCount) InitPacket();
    } else if (p.state == PACKET_WAITING) {
        MakeHttpPacket(curPacket);
        p.state = PACKET_SENT;
    }
    return packetCount;
}

int CHttpCtrl::reSendPacket() {
    // On an empty queue this has no effect: Process returns before looking at the slot, and Insert
    // rewrites it.
    if (curPacket >= 0 && curPacket < PACKET_MAX) packet[curPacket].state = PACKET_WAITING;
    return curPacket;
}

// Any other result, such as -1 for an unknown command, leaves the state alone and shows no popup
// from here.
void CHttpCtrl::OnResult(int index, int result) {
    TAMBLE_ASSERT(index >= 0 && index < PACKET_MAX);
    if (index < 0 || index >= PACKET_MAX) return;
    if (result == RESULT_OK) {
        packet[index].state = PACKET_DONE;
    } else if (result == RESULT_SERVER_ERROR || result == RESULT_PROTOCOL_BROKEN) {
        ShowNetworkPopup();
    }
}

// --- Transport ---

void CHttpCtrl::MakeHttpPacket(int index) {
    TAMBLE_ASSERT(index >= 0 && index < PACKET_MAX);
    if (index < 0 || index >= PACKET_MAX) return;
    const _PACKETDATA& p = packet[index];
    const char* keys[PACKET_PAIR_MAX];
    const char* values[PACKET_PAIR_MAX];
    const int count = p.count < 0 ? 0 : p.count > PACKET_PAIR_MAX ? PACKET_PAIR_MAX : p.count;
    // The pointers lead into the record itself, which must stay unchanged until the JSON body has
    // been built.
    for (int i = 0; i < count; ++i) {
        keys[i] = p.key[i];
        values[i] = p.value[i];
    }
    MakeHttpPacket(p.cmd, keys, values, count, httpCallback);
}

void CHttpCtrl::MakeHttpPacket(const char* cmd, const char* const* keys, const char* const* values,
                               int count, HttpReplyCallback callback) {
    // Must be set for every send, because the reply is matched to its handler by this name; the
    // name is not added to the body.
    CopyText(m_CurCmd, sizeof m_CurCmd, cmd);
    // Empties the header list, so headers added with setRequestHeader beforehand go out only
    // through a direct postHttpConnection call.
    MakeHeader(nullptr);
    // Pairs become object members, so a repeated key keeps its last value, and a pair with a null
    // key or value is skipped.
    Json::Value root(Json::objectValue);
    for (int i = 0; i < count && i < PACKET_PAIR_MAX; ++i)
        if (keys[i] && values[i]) root[keys[i]] = values[i];
    pf::LogVerbose("SEND PACKET");
    // One compact line ending with a newline.
    const std::string body = Json::FastWriter().write(root);
    postHttpConnection(ServerUrl(), body, callback);
}

std::string CHttpCtrl::NextRequestTag() {
    const int64_t now = g_Util ? g_Util->_TimeGetTime() : pf::NowMilliseconds();
    // Keeps the low 32 bits. The signed difference below survives wraparound: after 4294967295 a
    // clock value of 5 is 6 ahead and is taken as it is, while after 1000 another 1000 becomes
    // 1001.
    uint32_t tag = static_cast<uint32_t>(now);
    // Every send gets a tag of its own, also within one millisecond (or a clock that stands
    // still), so that a late reply to an earlier send is never taken for the current one.
    if (lastTag_ != 0 && static_cast<int32_t>(tag - lastTag_) <= 0) tag = lastTag_ + 1;
    // Zero is reserved in lastTag_ for "nothing sent yet", so a wrapped tag skips it.
    if (tag == 0) tag = 1;
    lastTag_ = tag;
    char text[16];
    snprintf(text, sizeof text, "%ul", tag);
    return text;
}

void CHttpCtrl::postHttpConnection(const std::string& url, const std::string& body,
                                   HttpReplyCallback callback) {
    // Set before the address check, so even a refused send makes replies to earlier requests
    // stale.
    requestTag = NextRequestTag();
    const std::string refused = CheckServerUrl(url);
    if (!refused.empty()) {
        pf::Log("game server: %s", refused.c_str());
        ShowNetworkPopup();
        return;
    }
    pf::LogVerbose("param %s", UrlForLog(url).c_str());

    pf::HttpRequest request;
    request.url = url;
    request.headers = headers;
    request.body = body;
    request.tag = requestTag;
    request.userData = this;
    request.connectTimeoutSeconds = kTimeoutSeconds;
    request.timeoutSeconds = kTimeoutSeconds;
    // Only the reply whose tag is requestTag reaches it, so one slot is enough.
    sentCallback_ = callback;
    // The request may outlive the client, so the completion captures this weak pointer and does
    // nothing once the client is gone.
    std::weak_ptr<CHttpCtrl*> alive = self_;
    request.callback = [alive](const pf::HttpResponse& response) {
        if (const std::shared_ptr<CHttpCtrl*> self = alive.lock())
            (*self)->onHttpRequestCompleted(&pf::HttpClient::get(), response);
    };
    pf::HttpClient::get().send(std::move(request));

    if (g_JniCtrl) {
        Json::Value root;
        // The body is parsed again so that its credentials can be blanked; text that fails to
        // parse is not logged at all.
        if (ParseJson(body, &root)) g_JniCtrl->ShowLog(ForLog(root).c_str());
    }
}

void CHttpCtrl::onHttpRequestCompleted(pf::HttpClient*, const pf::HttpResponse& response) {
    if (response.request.tag == requestTag) {
        // A status other than 2xx is the server saying no: its body is not a reply.
        if (response.succeed && response.responseCode >= 200 && response.responseCode < 300) {
            replyText = response.data;
            if (sentCallback_) sentCallback_(replyText);
            return;
        }
        char status[48];
        snprintf(status, sizeof status, "HTTP Status Code: %ld", response.responseCode);
        pf::Log("response failed %s", status);
        pf::Log("error buffer: %s", response.error.c_str());
    } else {
        pf::Log("response to an earlier send refused");
    }
    ShowNetworkPopup();
}

// HttpReplyCallback is a plain function pointer without context, so the client is reached through
// the global.
void httpCallback(const std::string& reply) {
    if (!g_HttpCtrl) {
        pf::Log("server reply without a client");
        return;
    }
    g_HttpCtrl->HandleReply(reply);
}

void CHttpCtrl::HandleReply(const std::string& reply) {
    // Taken before the handler runs, so the result goes to the record that was answered even if
    // curPacket changes meanwhile.
    const int index = curPacket;
    pf::LogVerbose("IN CALLBACK ");
    Json::Value root;
    if (!ParseJson(reply, &root) || !root.isObject()) {
        pf::Log("FAIL");
        ShowNetworkPopup();
        return;
    }
    // The server's own refusal: the record stays in flight for the popup's resend.
    if (Convert_JsontoChar(root, "is_validate", "") == "false") {
        // Reached for the string "false" and for a bare boolean false, which convert to the same
        // text. A missing member gives "" and passes.
        ShowNetworkPopup();
        return;
    }

    CopyText(cmdBuf_, sizeof cmdBuf_, m_CurCmd);
    size_t n = reply.size();
    // The JSON check above saw the whole reply, but handlers scan only this buffer. Of 12000 bytes
    // the last 1760 are lost to them, and a member there counts as absent. The buffer has one byte
    // more than REPLY_MAX for the terminator.
    if (n > static_cast<size_t>(REPLY_MAX)) {
        pf::Log("server reply of %zu bytes cut to %d", n, REPLY_MAX);
        n = REPLY_MAX;
    }
    memcpy(replyBuf_, reply.data(), n);
    replyBuf_[n] = '\0';
    if (g_JniCtrl) g_JniCtrl->ShowLog(ForLog(root).c_str());

    int result = -1;
    for (const CommandEntry& entry : kCommands) {
        if (strcmp(cmdBuf_, entry.cmd) == 0) {
            result = (this->*entry.handler)(replyBuf_);
            break;
        }
    }
    OnResult(index, result);
}

// Changes no queue state; the record waits for reSendPacket, also when there is no popup to show.
void CHttpCtrl::ShowNetworkPopup() {
    if (!g_PopupCtrl) {
        pf::Log("server: network error, and no popup to offer a retry");
        return;
    }
    g_PopupCtrl->Create(POPUP_RETRY, g_Korean ? "네트웍" : "Network",
                        g_Korean ? "죄송합니다, 서버 접속에 문제가 있어 다시 시도하겠습니다."
                                 : "Sorry, There was a problem to connect to the server.  "
                                   "Please try again",
                        "", CPopupCtrl::LAYOUT_ONE_BUTTON, 320, 569, 480, 200, 255, 255, 255, 24,
                        0);
}

std::string CHttpCtrl::ForLog(const Json::Value& root) {
    // Blanking works on a copy because the caller's value must keep its credentials.
    Json::Value copy = root;
    BlankCredentials(&copy);
    std::string text = Json::FastWriter().write(copy);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void CHttpCtrl::MakeHeader(char*) {
    headers.clear();
}

void CHttpCtrl::setRequestHeader(const char* name, const char* value) {
    if (!name || !value) return;
    // A line break would start a header of the caller's text.
    if (strpbrk(name, "\r\n:") || strpbrk(value, "\r\n")) {
        // A name with a line break is replaced by a placeholder, keeping the log entry on one
        // line. A colon is refused in the name but allowed in the value.
        pf::Log("server: header %s refused", strpbrk(name, "\r\n") ? "(bad name)" : name);
        return;
    }
    headers.push_back(std::string(name) + ": " + value);
}
