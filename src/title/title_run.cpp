// The saved stage at start: the title asks once a run whether to continue it or give it up.
#include "core/globals.h"
#include "core/process.h"
#include "platform/log.h"
#include "save/run_file.h"
#include "screens/run_popup.h"
#include "title/title.h"
#include "ui/popup_ctrl.h"

namespace {
bool g_runOffered = false;  // once a run: coming back from a stage asks nothing
}  // namespace

void CTitle::OfferRun() {
    if (g_runOffered) return;
    g_runOffered = true;
    RunSummary summary;
    std::vector<uint8_t> body;
    std::string why;
    const CRunFile::Status status = CRunFile::Read(&summary, &body, &why);
    if (status == CRunFile::NONE) return;
    if (status == CRunFile::GOOD && (summary.stage < 1 || summary.stage > STAGE_COUNT)) {
        why = "names stage " + std::to_string(summary.stage);
        CRunFile::SetAside(why);
    } else if (status == CRunFile::GOOD) {
        AskToContinueRun(summary.stage, summary.turn, summary.score);
        return;
    }
    pf::Log("title: the saved stage %s", why.c_str());
    TellRunSetAside();
}

void CTitle::AnswerRun(int stage, int answer) {
    if (answer == POPUP_ANSWER_NO) {
        // The no has closed the popup already.
        CRunFile::Remove();
        return;
    }
    g_PopupCtrl->Destroy();
    g_SelectStage = stage;
    CRunFile::continueAsked = true;
    SetProcess(PROC_GAME);
}
