// CJniCtrl's cloud save slots: the queue entries, the records written to and read from the
// host's "SaveGoogle" and "LoadGoogle", the result callbacks and the dialogs that start an
// exchange.
//
// Records are list data. The upload date "1;year;month;day;hour;minute;"; the game data
// "hint;change;extra time;" and, on English phones, "highest stage;coins;sound;vibration;"
// after them (on Korean phones the game server keeps progress and coins). A record from the
// host is outside input: it is bounded to CLOUD_LEN bytes, fields to 199, numbers saturate and
// the values the game keeps are brought into their ranges.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/jni_ctrl.h"
#include "bridge/native_callbacks.h"
#include "core/globals.h"
#include "core/process.h"
#include "platform/host.h"
#include "platform/log.h"
#include "save/file_manager.h"
#include "util/util.h"

namespace {

// Fields of the game data record: three item counts, then the English phone's progress.
constexpr int kItemFields = 3;
constexpr int kGameDataFields = kItemFields + 4;
constexpr size_t kSlotNameLen = sizeof g_UpLoadFileName[0];

const char* Say(const char* english, const char* korean) {
    return g_Korean ? korean : english;
}

// Queues a cloud operation; the exchange counts as under way only when the queue took it.
void QueueCloud(CJniCtrl& jni, int kind, int slot) {
    if (jni.Insert(kind, slot, 0)) jni.cloudBusy = true;
}

// True when the operation at queuePos is of `kind` and waits for the host's answer.
bool AwaitingHost(const CJniCtrl& jni, int kind) {
    const int pos = jni.queuePos;
    return pos >= 0 && pos < jni.queueCount && jni.queueType[pos] == kind &&
           jni.queueState[pos] == CJniCtrl::OP_HANDED_OVER;
}

int Clamp(const char* what, int value, int lo, int hi) {
    if (value >= lo && value <= hi) return value;
    const int in = value < lo ? lo : hi;
    pf::Log("cloud: loaded %s %d out of %d..%d, taken as %d", what, value, lo, hi, in);
    return in;
}

}  // namespace

// --- Queue entries ---

void CJniCtrl::SaveData() {
    QueueCloud(*this, OP_SAVE_CLOUD, SLOT_DATA);
}

void CJniCtrl::LoadData() {
    QueueCloud(*this, OP_LOAD_CLOUD, SLOT_DATA);
}

void CJniCtrl::SaveUploadInfo() {
    QueueCloud(*this, OP_SAVE_CLOUD, SLOT_UPLOAD_INFO);
}

void CJniCtrl::LoadUploadInfo() {
    QueueCloud(*this, OP_LOAD_CLOUD, SLOT_UPLOAD_INFO);
}

void CJniCtrl::DownLoadUploadFile() {
    QueueCloud(*this, OP_LOAD_CLOUD, SLOT_DATA);
    QueueCloud(*this, OP_SAVE_CLOUD, SLOT_END_DOWNLOAD);
}

void CJniCtrl::WriteLocal() {
    // The queue still runs (it is not empty), but undimmed.
    cloudBusy = false;
    if (g_FileManager) g_FileManager->DeleteSaveFile();
    Insert(OP_SAVE_CLOUD, SLOT_DATA, 0);
    Insert(OP_SAVE_CLOUD, SLOT_UPLOAD_INFO_CLEAR, 0);
}

// --- Record building and reading ---

void CJniCtrl::InitBuff() {
    memset(cloudData, 0, sizeof cloudData);
    cloudLen = 0;
}

namespace {

void Append(CJniCtrl& jni, const char* text, int len) {
    // One byte stays for the terminator, so cloudData is always a whole text.
    if (len < 0 || jni.cloudLen < 0 || len > CJniCtrl::CLOUD_LEN - 1 - jni.cloudLen) {
        pf::Log("cloud: record full at %d bytes, a field of %d bytes refused", jni.cloudLen, len);
        return;
    }
    memcpy(jni.cloudData + jni.cloudLen, text, static_cast<size_t>(len));
    jni.cloudLen += len;
    jni.cloudData[jni.cloudLen] = 0;
}

void AppendNumber(CJniCtrl& jni, long long value) {
    char field[32];
    const int n = snprintf(field, sizeof field, "%lld;", value);
    Append(jni, field, n);
}

}  // namespace

void CJniCtrl::SaveInt(int value) {
    AppendNumber(*this, value);
}

void CJniCtrl::SaveShort(short value) {
    AppendNumber(*this, value);
}

void CJniCtrl::SaveLongLong(long long value) {
    AppendNumber(*this, value);
}

void CJniCtrl::SaveChar(const char* text) {
    const char* value = text ? text : "";
    std::string field(value, strnlen(value, CLOUD_LEN));
    field += ';';
    Append(*this, field.c_str(), static_cast<int>(field.size()));
}

long long CJniCtrl::LoadLongLong(_LISTDATA* list) {
    const int index = loadCursor++;
    if (!list || !list->fields || index < 0 || index >= list->count) return 0;
    // strtoll saturates where atoi would overflow.
    return strtoll(list->fields[index], nullptr, 10);
}

int CJniCtrl::LoadInt(_LISTDATA* list) {
    const long long value = LoadLongLong(list);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// --- Host calls ---

void CJniCtrl::SaveGoogle(int slot) {
    InitBuff();
    if (slot < 0 || slot >= SLOT_COUNT) {
        pf::Log("cloud: no slot %d, the queue is dropped", slot);
        InitGooglePlayGameService();
        return;
    }
    if (slot == SLOT_UPLOAD_INFO && g_Util) {
        g_Util->GetDate();
        SaveInt(1);  // marks a valid record
        SaveInt(g_Util->year + 1900);
        SaveInt(g_Util->month + 1);
        SaveInt(g_Util->day);
        SaveInt(g_Util->hour);
        SaveInt(g_Util->minute);
    } else if (slot == SLOT_DATA) {
        SaveInt(g_ItemHint);
        SaveInt(g_ItemChange);
        SaveInt(g_ItemAddTime);
        if (!g_Korean) {
            SaveInt(g_CurPlaySlot);
            SaveInt(g_Coin);
            SaveInt(g_GameOption[0]);
            SaveInt(g_GameOption[2]);
        }
    }
    SaveGoogle(g_UpLoadFileName[slot], cloudData);
}

void CJniCtrl::SaveGoogle(const char* name, const char* text) {
    cloudBusy = true;
    const std::string slot(name ? name : "", name ? strnlen(name, kSlotNameLen) : 0);
    const std::string record(text ? text : "", text ? strnlen(text, CLOUD_LEN) : 0);
    const auto answer = pf::Host::get().call(
        "SaveGoogle", "([B[B)I", {pf::HostValue::Bytes(slot), pf::HostValue::Bytes(record)});
    // Without the method nothing would ever answer, and the dimmed screen would stay.
    if (!answer) SendSaveResult(0);
}

void CJniCtrl::LoadGoogle(int slot) {
    if (slot < 0 || slot >= SLOT_COUNT) {
        pf::Log("cloud: no slot %d, the queue is dropped", slot);
        InitGooglePlayGameService();
        return;
    }
    LoadGoogle(g_UpLoadFileName[slot]);
}

void CJniCtrl::LoadGoogle(const char* name) {
    cloudBusy = true;
    const std::string slot(name ? name : "", name ? strnlen(name, kSlotNameLen) : 0);
    const auto answer = pf::Host::get().call("LoadGoogle", "([B)V", {pf::HostValue::Bytes(slot)});
    if (!answer) SendLoadResult(0, nullptr, 0);
}

// --- Results ---

void CJniCtrl::SendSaveResult(int result) {
    if (!AwaitingHost(*this, OP_SAVE_CLOUD)) {
        pf::Log("cloud: save result %d with no save under way, ignored", result);
        return;
    }
    switch (result) {
        case 0:
            queueState[queuePos] = OP_FAILED;
            InitGooglePlayGameService();
            ShowToast(Say("Save Fail! try again!", "저장하지 못했습니다! 다시 시도해 주세요!"));
            break;
        case 1:
            if (queueArg[queuePos] == SLOT_DATA) ShowToast(Say("Save Success!", "저장했습니다!"));
            queueState[queuePos] = OP_FINISHED;
            NextOperation();
            break;
        case 3:
            GoogleLogin();  // runs again once the host reports the player signed in again
            break;
        default:
            break;
    }
}

void CJniCtrl::SendLoadResult(int result, const char* data, int len) {
    if (!AwaitingHost(*this, OP_LOAD_CLOUD)) {
        pf::Log("cloud: load result %d with no load under way, ignored", result);
        return;
    }
    InitBuff();
    if (!data || len < 0) len = 0;
    if (len > CLOUD_LEN - 1) {
        // Part of a record is not the record: refused whole, as a failed load.
        pf::Log("cloud: a loaded text of %d bytes is longer than %d, refused", len, CLOUD_LEN - 1);
        result = 0;
        len = 0;
    }
    if (len > 0) memcpy(cloudData, data, static_cast<size_t>(len));
    cloudLen = len;
    switch (result) {
        case 0:
            queueState[queuePos] = OP_FAILED;
            InitGooglePlayGameService();
            ShowToast(Say("Load Fail! Try Again!", "불러오지 못했습니다! 다시 시도해 주세요!"));
            break;
        case 1:
            if (queueArg[queuePos] == SLOT_DATA) ShowToast(Say("Load Success!", "불러왔습니다!"));
            AnalyzeLoadData(len, false);
            break;
        case 2:
            AnalyzeLoadData(len, true);
            ShowToast(Say("There are no files stored in the cloud.",
                          "클라우드에 저장된 파일이 없습니다."));
            break;
        case 3:
            GoogleLogin();
            break;
        default:
            break;
    }
}

void CJniCtrl::AnalyzeLoadData(int size, bool nothingStored) {
    const int pos = queuePos;
    if (pos >= 0 && pos < QUEUE_MAX) queueState[pos] = OP_FINISHED;
    if (size > CLOUD_LEN) size = CLOUD_LEN;
    _LISTDATA list = {0, nullptr};
    if (size > 0 && g_Util) g_Util->ParseListData(&list, cloudData, size);
    loadCursor = 0;
    const int slot = pos >= 0 && pos < QUEUE_MAX ? queueArg[pos] : 0;

    if (slot == SLOT_UPLOAD_INFO) {
        memset(textBuf, 0, sizeof textBuf);
        if (nothingStored || LoadInt(&list) != 1) {
            ShowToast(Say("NO SAVE FILE", "저장된 파일이 없습니다"));
        } else {
            const int year = LoadInt(&list), month = LoadInt(&list), day = LoadInt(&list);
            const int hour = LoadInt(&list), minute = LoadInt(&list);
            snprintf(textBuf, sizeof textBuf, "%d-%d-%d %d:%d", year, month, day, hour, minute);
            Create_Dialog(3, Say("Do you want to load?", "불러오시겠습니까?"), textBuf);
        }
    } else if (slot == SLOT_DATA && !nothingStored) {
        g_ItemHint = LoadInt(&list);
        g_ItemChange = LoadInt(&list);
        g_ItemAddTime = LoadInt(&list);
        // A record of a Korean phone, or of an older game, carries the items alone.
        if (!g_Korean && list.count >= kGameDataFields) {
            const int stage = Clamp("stage", LoadInt(&list), 0, STAGE_COUNT);
            // Nothing newer is lost: the highest stage reached on either side stays.
            if (stage > g_CurPlaySlot) g_CurPlaySlot = stage;
            g_Coin = Clamp("coins", LoadInt(&list), 0, COIN_MAX);
            g_GameOption[0] = static_cast<uint8_t>(Clamp("sound option", LoadInt(&list), 0, 1));
            g_GameOption[2] = static_cast<uint8_t>(Clamp("vibration option", LoadInt(&list), 0, 1));
            if (g_FileManager) g_FileManager->SaveData();
        }
        if (g_Proc) g_Proc->SendMess(MESS_BRIDGE, MESS_BRIDGE_CLOUD_LOADED, 0, 0);
    }
    if (g_Util) g_Util->ParseListFree(&list);
    NextOperation();
}

// --- Dialogs ---

void CJniCtrl::DialogMess(int kind, int answer) {
    if (answer != 1) return;
    if (kind == 3) {
        LoadData();
    } else if (kind == 2) {
        SaveUploadInfo();  // the date first, so a later load can ask about this upload
        SaveData();
    }
}

// --- Native callbacks of the cloud ---

void Native_DialogMess(int kind, int answer) {
    if (g_JniCtrl) g_JniCtrl->DialogMess(kind, answer);
}

void Native_SendSaveResult(int result) {
    if (g_JniCtrl) g_JniCtrl->SendSaveResult(result);
}

void Native_SendLoadResult(int result, const char* data, int len) {
    if (g_JniCtrl) g_JniCtrl->SendLoadResult(result, data, len);
}

void Native_LoadUploadInfo() {
    if (!g_JniCtrl) return;
    if (g_JniCtrl->cloudBusy) {
        pf::Log("cloud: an exchange is under way, the load from the cloud is not started");
        return;
    }
    g_JniCtrl->LoadUploadInfo();
}
