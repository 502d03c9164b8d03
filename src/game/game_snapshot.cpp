// The turn kept outside the stage's own flow: the saved stage that a later start continues
// (written at the start of every aiming turn, "blck2run") and the undo of the last volley.
//
// The saved turn holds what the next volley depends on and nothing the turn makes again:
// balls, the aim guide, effects and the collision boxes are set afresh when a volley is fired.
// Coins are never in it: they stay where they live (the local save, or the game server in
// Korean mode), so a continued stage can neither make nor lose coins.
#include <cmath>
#include <cstring>

#include "core/globals.h"
#include "core/random.h"
#include "game/game.h"
#include "platform/log.h"
#include "save/file_manager.h"
#include "save/run_file.h"
#include "screens/run_popup.h"

namespace {

// A saved cell with more than 16,777,216 hit points makes RestoreTurn refuse the whole turn.
constexpr int kHpMax = 1 << 24;

// Appends values with no tags or lengths, so the order of the calls is the format: a field added
// or moved in SnapshotTurn needs the same change in RestoreTurn.
class Writer {
public:
    void I32(int32_t v) {
        const uint32_t u = static_cast<uint32_t>(v);
        // Shifting the unsigned copy fixes the byte order whatever the machine's own is: 258 is
        // stored as 2, 1, 0, 0.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void U64(uint64_t v) {
        I32(static_cast<int32_t>(v & 0xFFFFFFFFu));
        I32(static_cast<int32_t>(v >> 32));
    }
    void F32(float f) {
        uint32_t u;
        // The bits are copied, not converted, so a launch position comes back exactly.
        memcpy(&u, &f, sizeof u);
        I32(static_cast<int32_t>(u));
    }
    void Cell(const CGame::Cell& c) {
        // Each of the 14 fields takes 4 bytes, the 16-bit ones too, so a cell is 56 bytes and a
        // board of 14 by 11 cells is 8624.
        for (int32_t v : {c.hp, c.x, c.y}) I32(v);
        for (int16_t v : {c.kind, c.sub, c.hidden, c.blinkAnim, c.col, c.row, c.appear, c.flash,
                          c.used, c.colour, c.mapIndex})
            I32(v);
    }
    std::vector<uint8_t> bytes;
};

// Mirrors Writer. A failure clears ok for good but reading goes on, so RestoreTurn can read field
// after field and test once at the end; until that test a value may be out of range.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : bytes(b) {}
    int32_t I32() {
        // A short read returns 0 and leaves the position alone, so the I32 calls after it fail as
        // well.
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
        at += 4;
        return static_cast<int32_t>(u);
    }
    uint64_t U64() {
        const uint64_t lo = static_cast<uint32_t>(I32());
        const uint64_t hi = static_cast<uint32_t>(I32());
        return lo | hi << 32;
    }
    float F32() {
        const uint32_t u = static_cast<uint32_t>(I32());
        float f;
        memcpy(&f, &u, sizeof f);
        return f;
    }
    // A value kept only when it lies in [lo, hi]; otherwise the whole read fails.
    int32_t In(int32_t lo, int32_t hi) {
        const int32_t v = I32();
        if (v < lo || v > hi) ok = false;
        return v;
    }
    // The limits passed in must fit 16 bits; then the cast changes no accepted value.
    int16_t Short(int32_t lo, int32_t hi) { return static_cast<int16_t>(In(lo, hi)); }
    bool Flag() { return In(0, 1) != 0; }
    void Cell(CGame::Cell& c) {
        c.hp = In(0, kHpMax);
        c.x = In(-CGame::CELL * CGame::COLS, 2 * CGame::CELL * CGame::COLS);
        c.y = In(0, CGame::TOP + CGame::CELL * CGame::ROWS);
        c.kind = Short(CGame::KIND_EMPTY, CGame::KIND_TRAP);
        c.sub = Short(INT16_MIN, INT16_MAX);
        c.hidden = Short(0, 1);
        c.blinkAnim = Short(0, 25);
        // Row 0 and the empty cells copied from it keep zeros: only the range is the board's.
        c.col = Short(0, CGame::COLS - 1);
        c.row = Short(0, CGame::ROWS - 1);
        c.appear = Short(0, 25);
        c.flash = Short(0, 5);
        c.used = Short(0, 1);
        c.colour = Short(0, 11);
        c.mapIndex = Short(0, INT16_MAX);
    }
    // Bytes left over count as a failure too, which catches a body longer than the fields it
    // should hold.
    bool done() const { return ok && at == bytes.size(); }

    bool ok = true;

private:
    // Held by reference, so the vector must outlive the reader.
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

// What the stage's map is: a saved turn of another map (a new version of the game) is refused.
uint32_t MapFingerprint(const CGame& g) {
    // FNV-1a over the bytes of each value, low byte first. The order of the mix calls is part of
    // the result: changing it makes every turn saved before look like another map's.
    uint32_t h = 2166136261u;
    auto mix = [&h](int32_t v) {
        for (int i = 0; i < 4; ++i)
            h = (h ^ ((static_cast<uint32_t>(v) >> (8 * i)) & 0xFFu)) * 16777619u;
    };
    mix(g.mapRows);
    mix(g.startBalls);
    mix(g.targetScore);
    mix(g.moveMode);
    for (const CGame::Cell& c : g.mapCells) {
        mix(c.kind);
        mix(c.sub);
        mix(c.hp);
    }
    return h;
}

}  // namespace

// The body is 8716 bytes without an undo and 17380 with one. Stage and fingerprint come first so
// that RestoreTurn can turn away another map before it reads anything else.
std::vector<uint8_t> CGame::SnapshotTurn() const {
    Writer w;
    w.I32(g_SelectStage);
    w.I32(static_cast<int32_t>(MapFingerprint(*this)));
    // Seed and number of draws together place the generator, so a continued stage goes on with the
    // same random numbers.
    const RandomPosition random = GetRandomPosition();
    w.I32(static_cast<int32_t>(random.seed));
    w.U64(random.draws);
    for (const auto& row : board)
        for (const Cell& c : row) w.Cell(c);
    w.I32(rowsInserted);
    w.I32(pendingAction);
    w.I32(score);
    w.I32(combo);
    w.I32(clearSoundPlayed ? 1 : 0);
    w.I32(powerBall ? 1 : 0);
    w.F32(launchX);
    w.I32(extraBalls);
    w.I32(speedStep);
    w.I32(passCounter);
    w.I32(warningLevel);
    w.I32(volleysFired);
    w.I32(ballCount);
    w.I32(g_CurInvader);
    w.I32(g_TotalInvader);
    w.I32(g_bFreeBall);
    // The undo, so that a continued stage offers it as the left one did.
    w.I32(undoCharge);
    // This flag tells the reader whether the second board and its values follow.
    w.I32(undoRest.ready ? 1 : 0);
    if (undoRest.ready) {
        for (const auto& row : undoBoard)
            for (const Cell& c : row) w.Cell(c);
        for (int32_t v : {undoRest.score, undoRest.ballCount, undoRest.extraBalls,
                          undoRest.rowsInserted, undoRest.warningLevel, undoRest.curInvader,
                          undoRest.volleysFired, undoRest.pendingAction})
            w.I32(v);
        w.F32(undoRest.launchX);
        w.I32(undoRest.powerBall ? 1 : 0);
    }
    return w.bytes;
}

// Works in three steps: match the map, read everything into locals, then copy it into the game.
// The stage's map must be loaded first, since the fingerprint, mapRows and g_TotalInvader are what
// the bytes are checked against.
bool CGame::RestoreTurn(const std::vector<uint8_t>& bytes, std::string* why) {
    Reader r(bytes);
    const int stage = r.I32();
    const uint32_t fingerprint = static_cast<uint32_t>(r.I32());
    // A body too short for these two values is reported as another map's too.
    if (!r.ok || stage != g_SelectStage || fingerprint != MapFingerprint(*this)) {
        *why = "is not of this stage's map";
        return false;
    }
    RandomPosition random;
    random.seed = static_cast<uint32_t>(r.I32());
    random.draws = r.U64();

    // Read into a copy: a value out of range leaves the game as it was.
    struct Turn {
        Cell board[ROWS][COLS];
        Cell undoBoard[ROWS][COLS];
    };
    // One element of a vector keeps the two boards off the stack.
    std::vector<Turn> turn(1);
    Turn& t = turn[0];
    for (int row = 0; row < ROWS; ++row)
        for (int c = 0; c < COLS; ++c) r.Cell(t.board[row][c]);
    const int inserted = r.In(0, mapRows);
    const int pending = r.In(0, 51);
    const int readScore = r.In(0, INT32_MAX);
    const int readCombo = r.In(0, INT32_MAX);
    const bool clearPlayed = r.Flag();
    const bool power = r.Flag();
    const float lx = r.F32();
    const int extra = r.In(0, BALL_MAX);
    const int speed = r.In(1, 4);
    const int pass = r.In(0, 65535);
    const int warning = r.In(0, 5);
    const int volleys = r.In(0, INT32_MAX);
    const int ballsHeld = r.In(1, BALL_MAX);
    const int destroyed = r.In(0, g_TotalInvader);
    // With both limits equal, only the loaded map's own total passes: for a map of 40 blocks, 39
    // and 41 both fail.
    const int total = r.In(g_TotalInvader, g_TotalInvader);
    const int freeBall = r.In(0, 1);
    const int charge = r.In(0, UNDO_PRICE);
    UndoRest rest = {};
    rest.ready = r.Flag();
    if (rest.ready) {
        for (int row = 0; row < ROWS; ++row)
            for (int c = 0; c < COLS; ++c) r.Cell(t.undoBoard[row][c]);
        rest.score = r.In(0, INT32_MAX);
        rest.ballCount = r.In(1, BALL_MAX);
        rest.extraBalls = r.In(0, BALL_MAX);
        rest.rowsInserted = r.In(0, mapRows);
        rest.warningLevel = r.In(0, 5);
        rest.curInvader = r.In(0, g_TotalInvader);
        rest.volleysFired = r.In(0, INT32_MAX);
        rest.pendingAction = r.In(0, 51);
        rest.launchX = r.F32();
        rest.powerBall = r.Flag();
        if (!(rest.launchX >= LEFT && rest.launchX <= BoardGeometry::WALL_RIGHT)) r.ok = false;
    }
    // Written as a negated range because any comparison with NaN is false: a NaN position fails
    // here, where "lx < LEFT || lx > ..." would let it through.
    if (!(lx >= LEFT && lx <= BoardGeometry::WALL_RIGHT)) r.ok = false;
    if (!r.done()) {
        *why = "holds a value the game cannot play";
        return false;
    }
    // The last step that can refuse, placed after the range checks and before the first field of
    // the game is written.
    if (!SetRandomPosition(random)) {
        *why = "is further on in the random numbers than a stage goes";
        return false;
    }
    (void)total;
    memcpy(board, t.board, sizeof board);
    rowsInserted = inserted;
    pendingAction = pending;
    score = readScore;
    combo = readCombo;
    clearSoundPlayed = clearPlayed;
    powerBall = power;
    launchX = lx;
    // Not in the saved bytes: between volleys the launch height is this constant.
    launchY = BoardGeometry::LAUNCH_Y;
    extraBalls = extra;
    speedStep = speed;
    passCounter = pass;
    warningLevel = warning;
    volleysFired = volleys;
    ballCount = ballsHeld;
    g_CurInvader = destroyed;
    g_bFreeBall = freeBall;
    undoCharge = charge;
    undoRest = rest;
    if (rest.ready) {
        memcpy(undoBoard, t.undoBoard, sizeof undoBoard);
    } else {
        memset(undoBoard, 0, sizeof undoBoard);
    }
    // Made again from the board at the next pass, even one equal to the board last boxed.
    memset(passBoxes, 0, sizeof passBoxes);
    for (CellBox& box : passBoxes) box.stale = 1;
    // Sets every field to -1, and a restored cell has no hit points below 0, so no cell matches
    // the old copy.
    memset(boxedBoard, 0xff, sizeof boxedBoard);
    ClearEffects();
    return true;
}

void CGame::SaveRun() {
    // Init runs this path without a file manager in tests, and a finished stage is not saved:
    // UseUndo therefore has to return endState to END_PLAYING before it calls here.
    if (!g_FileManager || mapRefused || mapPath[0] != '\0' || endState != END_PLAYING) return;
    RunSummary summary;
    summary.stage = g_SelectStage;
    summary.turn = volleysFired;
    summary.score = score;
    CRunFile::Write(summary, SnapshotTurn());
}

void CGame::RemoveRun() {
    if (g_FileManager) CRunFile::Remove();
}

bool CGame::ContinueRun() {
    RunSummary summary;
    std::vector<uint8_t> body;
    std::string why;
    const CRunFile::Status status = CRunFile::Read(&summary, &body, &why);
    if (status == CRunFile::NONE) return false;
    // RestoreTurn runs inside this condition, so the branch after it means the turn is already in
    // place. A refusal reaches TellRunSetAside below, as does any status other than GOOD and NONE.
    if (status == CRunFile::GOOD && !RestoreTurn(body, &why)) {
        pf::Log("game: the saved stage %s", why.c_str());
        CRunFile::SetAside(why);
    } else if (status == CRunFile::GOOD) {
        // Init has just entered the intro; this replaces it, so a continued stage opens ready to
        // aim.
        EnterReady();
        SetGameButton(true);
        if (g_bFreeBall == 0) ShowPaidExtraBallButton();
        pf::Log("game: stage %d continued at turn %d", g_SelectStage, volleysFired);
        return true;
    }
    TellRunSetAside();
    return false;
}

// --- Undo ---

void CGame::TakeUndo() {
    // Must run before the volley changes the board or the counters. The random position is not
    // taken, so an undo does not rewind the random numbers.
    memcpy(undoBoard, board, sizeof undoBoard);
    undoRest.ready = true;
    undoRest.score = score;
    undoRest.ballCount = ballCount;
    undoRest.extraBalls = extraBalls;
    undoRest.rowsInserted = rowsInserted;
    undoRest.warningLevel = warningLevel;
    undoRest.curInvader = g_CurInvader;
    undoRest.volleysFired = volleysFired;
    undoRest.pendingAction = pendingAction;
    undoRest.launchX = launchX;
    undoRest.powerBall = powerBall;
}

bool CGame::UndoOffered() const {
    // A nonzero undoCharge means an undo was already paid for, and it blocks another even after
    // TakeUndo has made a new copy.
    if (!undoRest.ready || undoCharge != 0 || pauseOpen) return false;
    if (endState == END_OVER) return true;
    // Aiming keeps it up, so that it does not blink at every touch.
    return endState == END_PLAYING && (turnState == TURN_READY || turnState == TURN_AIM);
}

bool CGame::UseUndo() {
    // Both tests come before any change, so a refused press costs nothing.
    if (!UndoOffered() || g_Coin < UNDO_PRICE) return false;
    g_Coin -= UNDO_PRICE;
    g_UseCoin += UNDO_PRICE;
    undoCharge = UNDO_PRICE;
    // Reports all coins spent since the last report, not just this price: with 30 unreported
    // before, the amount is -(30 + UNDO_PRICE). It follows the subtraction because outside Korean
    // mode it saves locally.
    ReportCoins(-g_UseCoin);
    if (endState == END_OVER) {
        DestroyButtons(OVER_BUTTONS);
        endState = END_PLAYING;
    }
    memcpy(board, undoBoard, sizeof board);
    score = undoRest.score;
    ballCount = undoRest.ballCount;
    extraBalls = undoRest.extraBalls;
    rowsInserted = undoRest.rowsInserted;
    warningLevel = undoRest.warningLevel;
    g_CurInvader = undoRest.curInvader;
    volleysFired = undoRest.volleysFired;
    pendingAction = undoRest.pendingAction;
    launchX = undoRest.launchX;
    launchY = BoardGeometry::LAUNCH_Y;
    powerBall = undoRest.powerBall;
    // The copy is used up; UndoOffered stays false until TakeUndo fills it again.
    undoRest.ready = false;
    memset(undoBoard, 0, sizeof undoBoard);
    ClearEffects();
    EnterReady();
    speedStep = 1;
    SetGameButton(true);
    // Saved at once, with undoCharge set, so leaving now and continuing later neither brings back
    // the undone volley nor offers the undo again.
    SaveRun();
    return true;
}

void CGame::SyncUndoButton() {
    // 0 stands for no button, 171 for the game-over screen and 170 for play.
    const int frame = !UndoOffered() ? 0 : endState == END_OVER ? 171 : 170;
    // Process calls this twice a frame; without this return the button would be rebuilt each time,
    // even in the middle of a press.
    if (frame == undoButtonFrame) return;
    ui.Destroy(ID_UNDO);
    undoButtonFrame = frame;
    if (frame == 0) return;
    CreateButton(ID_UNDO, SHEET_IMAGE, frame);
    ui.SetSecondImage(ID_UNDO, SHEET_TEXT, frame == 170 ? 22 : 23);
}
