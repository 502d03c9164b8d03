// CGame: the game screen (process state 4). One object plays one stage, g_SelectStage, from its
// intro to its clear or game over.
//
// Logical pixels (origin top-left, y down); all timing in frames of 1/30 s, ball motion in
// sub-steps (10, 18 or 40 a frame). The board is 14 rows by 11 columns of 56-pixel cells with
// its top-left corner at (14, 143); balls fly between the walls x 14..626, below the ceiling
// y 143 and down to the launch line y 910 (the numbers live in board_geometry.h).
//
// Index, one file a job:
//   game_board.cpp      board cells, stage maps, new rows, colour ranks, blinking blocks
//   game_turn.cpp       life, per-frame logic, turn states, touches and messages
//   game_fire.cpp       aiming guide, firing, ball motion, the launcher, recall and speed
//   game_collision.cpp  the collision pass: blocks, slopes, items, damage, velocity turns
//   game_advance.cpp    the board's slide and drop, the danger warning, the empty-board drop
//   game_effect.cpp     the 300-slot effect table: adding, ageing, drawing
//   game_end.cpp        the pause menu, clear, game over, continue and the paid items
//   game_services.cpp   what the game asks of the bridge, the game server and the save file
//   game_draw.cpp       the screen's picture: board, intro, balls, head-up display, overlays
//   game_snapshot.cpp   the saved stage of the turn (continue a run) and the undo of a volley
//   replay.cpp          the stage's recording and the replay it plays back (replay.h)
//   game_bot.cpp        the bot that aims on copies of the game: the simulator's and the hint's
//   hint.cpp            the hint button's search and guide (hint.h)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/process.h"
#include "game/board_geometry.h"
#include "ui/ui_ctrl.h"

// The fields every stage starts afresh, with their start values: Init puts them all back at once,
// and a new game starts with them too. CGame's own, seen through it by the same names.
struct GameStageStart {
    // End states.
    enum { END_PLAYING = 0, END_CLEAR = 1, END_OVER = 3 };
    static constexpr float LAUNCH_START_X = 320.0f;

    int rowsInserted = 0;
    int endState = END_PLAYING;
    bool pauseOpen = false;
    int pendingAction = 0;  // 0, 44 extra balls, 45 power ball, 51 bottom rows cleared
    int score = 0;
    int combo = 0;
    bool clearSoundPlayed = false;
    bool powerBall = false;
    int touchId = -1;

    float launchX = LAUNCH_START_X, launchY = BoardGeometry::LAUNCH_Y;
    int extraBalls = 0;
    int volleyCount = 0;
    int launchDelay = 0;
    float ballSpeed = 2.0f;
    int speedStep = 1;
    int nodeCount = 0;
    int passCounter = 0;
    int warningLevel = 0;
    // In a match: what the opponent was last told (-1: nothing yet).
    int matchScoreSent = -1;
    int matchEndSent = -1;
    int volleysFired = 0;  // the stage's turn number
};

// A match's outcome for this player, from both end states (GameStageStart::END_*) and scores.
enum class MatchOutcome { kUndecided, kWon, kLost, kDraw };
// Clearing the stage beats losing it; the same end, the higher score; the opponent gone
// before its end wins it for whoever stays.
MatchOutcome DecideMatch(int myEnd, int myScore, int oppEnd, int oppScore, bool oppLeft);

class CGame : public IProcess, public GameStageStart {
public:
    // --- Geometry and limits ---
    static constexpr int ROWS = BoardGeometry::ROWS;
    static constexpr int COLS = BoardGeometry::COLS;
    static constexpr int CELL = BoardGeometry::CELL;
    static constexpr int LEFT = BoardGeometry::LEFT;  // x of column 0
    static constexpr int TOP = BoardGeometry::TOP;    // y of row 0
    static constexpr int BALL_MAX = 1000;
    static constexpr int EFFECT_MAX = 300;
    static constexpr int NODE_MAX = 35;
    static constexpr int MAP_PATH_LEN = 256;
    static constexpr int INTRO_START = -ROWS * CELL;  // the intro's board above the screen
    // Every cell of the board its own id, never 0 (no cell), -1 or -2 (a ball's lastCell with
    // no item): it keeps a ball from setting the same item off twice in a row.
    static constexpr int CellId(int r, int c) { return c + 1 + COLS * r; }

    // Turn states.
    enum {
        TURN_READY = 0,
        TURN_AIM = 1,
        TURN_VOLLEY = 2,
        TURN_ADVANCE = 4,
        TURN_WAIT = 5,
        TURN_INTRO = 6
    };
    // Effect types: how a record of the effect table lives and is drawn.
    enum {
        EFFECT_NONE = 0,   // a free slot
        EFFECT_TOUCH = 1,  // a block or item touched; not drawn
        EFFECT_ROW_BEAM = 2,
        EFFECT_COLUMN_BEAM = 3,
        EFFECT_BREAK = 4,  // a destroyed block
        EFFECT_BOMB = 6,
        EFFECT_FLYING_BALL = 9,  // a paid extra ball on its way to the launcher
        EFFECT_COIN = 10,
        EFFECT_TRAP = 11,
        EFFECT_EXTRA_BALL = 12,  // the extra-ball item taken
        EFFECT_DEFLECTOR = 13,
        EFFECT_SCORE = 14,  // a destroyed block's points
    };
    // Ball states.
    enum {
        BALL_WAITING = 0,
        BALL_FLYING = 1,
        BALL_ROLLING = 2,
        BALL_BACK = 3,
        BALL_RECALLED = 4,
        BALL_ROLLING_HOME = 5
    };
    // Cell kinds: 1..5 blocks (bounce, hit points), 6..16 items (passed through).
    enum {
        KIND_EMPTY = 0,
        KIND_SQUARE = 1,
        KIND_TRIANGLE_BL = 2,  // right angle bottom-left: flat bottom and left
        KIND_TRIANGLE_BR = 3,
        KIND_TRIANGLE_TL = 4,
        KIND_TRIANGLE_TR = 5,
        KIND_EXTRA_BALL = 6,
        KIND_COLUMN_LASER = 7,
        KIND_ROW_LASER = 8,
        KIND_CROSS_LASER = 9,
        KIND_SHIELD = 10,
        KIND_DEFLECTOR = 11,
        KIND_BOMB = 12,
        KIND_COIN = 13,
        KIND_INERT_A = 14,
        KIND_INERT_B = 15,
        KIND_TRAP = 16,
    };
    static constexpr int SUB_DOUBLE_HP = 14;
    static constexpr int SUB_BLINKING = 15;

    // Controls of the screen and its overlays.
    enum {
        ID_PAUSE = 13,
        ID_HOME = 19,
        ID_RETRY = 20,
        ID_NEXT = 21,
        ID_RESUME = 22,
        ID_SHARE_REPLAY = 24,
        ID_SOUND = 28,
        ID_LIGHTNING = 43,
        ID_EXTRA_BALLS = 44,
        ID_POWER_BALL = 45,
        ID_HINT = 46,
        ID_RECALL = 48,
        ID_SPEED = 49,
        ID_CONTINUE_COINS = 51,
        ID_CONTINUE_AD = 52,
        ID_UNDO = 56,
    };
    // Sprite slots and the loose image the screen draws from.
    enum {
        SHEET_IMAGE = 9,
        SHEET_UI2 = 10,
        SHEET_WARNING = 11,
        SHEET_EFFECT = 13,
        SHEET_TEXT = 17,
        SHEET_BUTTON_BAR = 20,
        SHEET_FAST = 25,
        IMAGE_BACKGROUND = 11,
    };
    // The buttons of each overlay, in the order a touch down tries them.
    static constexpr int PAUSE_BUTTONS[] = {ID_SOUND, ID_HOME, ID_RETRY, ID_RESUME};
    static constexpr int CLEAR_BUTTONS[] = {ID_HOME, ID_RETRY, ID_NEXT, ID_SHARE_REPLAY};
    static constexpr int OVER_BUTTONS[] = {ID_HOME, ID_RETRY, ID_CONTINUE_COINS, ID_CONTINUE_AD};
    static constexpr int LAST_STAGE = STAGE_COUNT;
    static constexpr int ITEM_PRICE = 100;
    static constexpr int CONTINUE_PRICE = 200;
    static constexpr int UNDO_PRICE = 150;  // once a stage

    // One board position, and one cell of the loaded map.
    struct Cell {
        int32_t hp;
        int32_t x, y;  // top-left, pixels
        int16_t kind;
        int16_t sub;
        int16_t hidden;     // blinking block passable and faint (1)
        int16_t blinkAnim;  // 0 idle, 1..25
        int16_t col, row;
        int16_t appear;  // fade-in, 0 idle, 1..25
        int16_t flash;   // hit flash, 0 idle, 1..5
        int16_t used;    // triggered item, removed at the next advance
        int16_t colour;  // 0..11 into colorTable
        int16_t mapIndex;
    };

    struct Ball {
        int32_t state;
        int32_t drawCount;
        float x, y;
        float prevX, prevY;
        float dx, dy;      // pixels per sub-step
        int32_t lastPass;  // pass that stopped further hits; -2 none
        int32_t hitFlag;
        int32_t side;         // 0 top, 1 right, 2 bottom, 3 left, 102..105 slopes; -1 none
        int32_t floorBounce;  // 0 none, 1 may bounce off the floor once, 2 used
        int32_t randomized;
        int32_t bounced;
        int32_t sideBits;  // 0x0001 top, 0x0010 right, 0x0100 bottom, 0x1000 left
        int32_t lastCell;  // item cell last triggered; -2 none, -1 after a block bounce
    };

    struct Effect {
        int32_t type;  // 0 free
        int32_t age;
        float x, y;
        int32_t p1, p2, p3;
        float vx, vy;
    };

    CGame();
    ~CGame() override = default;

    // --- The process interface ---
    void Draw() override;
    void Process() override;
    void Init() override;
    void Free() override;
    void BackKey() override;
    void TouchIn(int x, int y, int id) override;
    void TouchOut(int x, int y, int id) override;
    void TouchMove(int x, int y, int id) override;
    void SendMess(int type, int a, int b, int c) override;
    void SetGameButton(bool aiming);

    // --- Board and stage maps ---
    // Reads "map/<stage>.map" (or mapPath when set), fills the first six rows, colours them.
    // False, with a log line and an empty board, when the map holds a value the game cannot
    // play; a missing map loads as an empty stage.
    bool LoadMap(int stage);
    // The board moves down a row and the next map row enters row 1.
    void InsertStageModeInvader(bool initial);
    // Colours blocks by the rank of their hit points, the strongest darkest.
    void MakeBlockColorInfo();
    // End of a volley: blinking blocks of even rows turn passable, of odd rows solid.
    void SetHideBlock();
    int GetBlockColor(int col, int row);
    int GetBlockColor(int index);

    // --- Aiming and firing ---
    // Rebuilds the aim guide for the touch point; returns the y clamped above the lower limit.
    int MakeNode(int x, int y);
    void SetFire(int x, int y);
    // One sub-step of a volley: every ball's motion, the volley's end when every ball is home,
    // then the collision pass. The frame loop, the simulator's probes and the tests step so.
    void VolleySubStep();
    // One motion sub-step of every ball of the volley; true when every ball is home.
    bool ProcessFire();
    // Once a frame after the sub-steps: the launcher's slide; true when the volley is over.
    bool ProcessShip();
    // The recall button: every ball flies home.
    void MakeGetBall();
    // The speed button: 1, 2, 4 and 4.
    void SpeedUp();

    // --- Collisions ---
    // One collision pass over the flying balls, then their velocity turns.
    void CollisionCheck();

    // --- Block advance ---
    // One frame of the slide and drop; true on the frame the board has dropped a row.
    bool ProcessMoveBlock();
    void CheckWarning();
    void CheckDrop();

    // --- Effects ---
    void ClearEffects();
    // Into the first free slot; false (and nothing stored) when all 300 are taken.
    bool AddEffect(int type, float x, float y, int p1 = 0, int p2 = 0, int p3 = 0, float vx = 0,
                   float vy = 0) {
        // Inline: in a crowded volley nearly every call finds the table full.
        if (effectsUsed >= EFFECT_MAX) return false;
        PlaceEffect(type, x, y, p1, p2, p3, vx, vy);
        return true;
    }
    void ProcessEffect();
    void DrawEffect();

    // --- Ends, continue and paid items ---
    void SetGameClear();
    void SetGameOver();
    void AddBall();
    void AllDemage();
    void Destroy3Line();
    void CreatePause();
    void DestroyPause();
    void ToggleSound();
    void UseLightning();
    void UseExtraBalls();
    void UsePowerBall();
    void ContinueWithCoins();
    void ContinueWithAd();
    void ContinueGame();
    void GrantAdReward();
    void GivePowerBall();

    // --- Replays (replay.h) ---
    // A recorded release at the touch point (x, y), as the player's touch down and up there.
    void PlayShot(int x, int y);
    // A recorded item, paid when it was recorded: 43, 44, 45 or 51.
    void PlayItem(int control);

    // --- Saved stage and undo (game_snapshot.cpp) ---
    // The turn as bytes, and back: false (nothing changed) for bytes of another stage or map,
    // or with a value the game cannot play.
    std::vector<uint8_t> SnapshotTurn() const;
    bool RestoreTurn(const std::vector<uint8_t>& bytes, std::string* why);
    // Writes the saved stage at the start of an aiming turn (no save file: nothing).
    void SaveRun();
    void RemoveRun();
    // The undo snapshot, taken as a volley is fired.
    void TakeUndo();
    // Where the undo button is offered: between volleys (ready or aiming, not during an item's
    // wait) and at game over, once a volley has been fired and while the stage's undo is unused.
    bool UndoOffered() const;
    // The board, balls and score back to before the last volley, for UNDO_PRICE coins; false,
    // and nothing changed, when not offered or the coins do not suffice.
    bool UseUndo();
    // Init's part when the title asked to continue the saved stage: true when the turn was
    // restored; false with the stage fresh (a bad file is set aside and the player told).
    bool ContinueRun();

    // 144 <= y < launchY + below: where a touch may aim (below 23 to start, 33 to go on).
    bool InAimZone(int y, int below) const;

    // --- Drawing ---
    void DrawBlock();
    void DrawStartShow();
    void DrawFire();
    void DrawUI();
    void DrawGameClear();
    void DrawGameOver();
    void DrawPause();
    // In a match (game_match.cpp): the opponent told of this player's score and end, and the
    // strip with the opponent's picture, nickname, score and, on an end screen, the winner.
    void StartMatchStage();
    void ReportMatchProgress();
    void LeaveMatch();
    void DrawMatchStrip();

    // --- State. Public so the simulator, the bot and tests can see every field. ---
    CUICtrl ui;  // its controls from Init to Free
    // A map file to read instead of "map/<stage>.map" (absolute or resource-relative); empty
    // for the stage's own map.
    char mapPath[MAP_PATH_LEN];

    Cell board[ROWS][COLS];
    Cell undoBoard[ROWS][COLS];  // the undo snapshot of the board, taken as a volley is fired
    // With the fields of GameStageStart: rowsInserted, endState, pauseOpen, pendingAction,
    // score, combo, clearSoundPlayed, powerBall, touchId, launchX, launchY, extraBalls,
    // volleyCount, launchDelay, ballSpeed, speedStep, nodeCount, passCounter, warningLevel.
    int undoCharge = 0;  // coins the stage's undo was charged; 0 while unused
    // The rest of the undo snapshot: what a volley changes beside the board.
    struct UndoRest {
        bool ready;  // a volley has been fired since the stage began or the undo was taken
        int32_t score, ballCount, extraBalls, rowsInserted, warningLevel, curInvader;
        int32_t volleysFired, pendingAction;
        float launchX;
        bool powerBall;
    };
    UndoRest undoRest = {};
    int undoButtonFrame = 0;  // the undo button's picture while it is up, else 0
    std::vector<Cell> mapCells;
    int mapRows = 0;
    int startBalls = 0;
    int targetScore = 0;
    int mapReserved = 0;  // header value 7
    int moveMode = 0;

    int turnState = TURN_READY;
    int waitCounter = 0, waitLimit = 0;
    bool buttonsEnabled = true;
    int introScrollY = INTRO_START;
    bool mapRefused = false;  // the stage's map held a value the game cannot play
    bool quiet = false;       // a bot's probe: it plays no sound

    int ballCount = 0;
    int inAir = 0;
    int launched = 0;
    int returned = 0;
    float fireOriginX = 0, fireOriginY = 0;
    float aimTargetX = 0, aimTargetY = 0;
    float collectX = 0, collectY = 0;
    int launcherState = 0;  // 0 none landed, 1 sliding to the collect point, 2 arrived
    int fastCount = 0;
    float nodes[NODE_MAX][2];
    float nodeStepX = 0, nodeStepY = 0;
    Ball balls[BALL_MAX];

    // A cell as the collision pass sees it: its box grown by the ball's radius and whether a
    // ball inside may strike or touch it. Made again when a pass finds the cell changed.
    struct CellBox {
        alignas(16) float lim[4];  // x1, y1, -x2, -y2: (x, y) is inside when no part of (x, y,
                                   // -x, -y) is below lim
        // A slope block's tests for the passes a ball is foreseen quiet: (dy, dx, dx, dy) *
        // heading > 0 for motion towards the flat side across, the flat side beside and (either
        // of the last two) the slope's face; (y, x) * flatBound's first two for a ball that is
        // still outside those flat sides; x * slopeX + y * slopeY <= slopeBound for a centre
        // clear of the slope line.
        alignas(16) float heading[4];  // acrossDir, besideDir, -awayX, -awayY
        alignas(16) float flatBound[4];
        float slopeX, slopeY, slopeBound;
        int32_t tag;    // CellId while the cell takes part, else 0 (also once it empties)
        int16_t flags;  // BOX_*
        int8_t part;    // PART_*
        int8_t row, col;
        int8_t stale;  // emptied during a pass: made again at the next
        // What it was made of.
        int32_t fromX, fromY;
        int16_t fromKind, fromRow, fromHidden;
        // A cell of the 3 x 3 around this one took part when the boxes were last made: 0 spares
        // a ball here the walk (cells only leave a pass, so 1 may outlive them).
        int16_t around;
    };
    enum { PART_NONE = 0, PART_SQUARE = 1, PART_TRIANGLE = 2, PART_ITEM = 3 };
    // A slope's side beside that needs the ball not moving left; a shield, which does nothing
    // after the ball's floor bounce.
    enum { BOX_RIGHTWARD = 1 << 0, BOX_SHIELD = 1 << 1 };
    // The cells row by row inside a border two cells wide (tag 0), which spares the pass its
    // clamps at the board's edges: cell (r, c) at BOX_STRIDE * (r + 2) + c + 2.
    static constexpr int BOX_STRIDE = COLS + 4;
    CellBox passBoxes[(ROWS + 4) * BOX_STRIDE];
    // The board as the boxes last saw it, the pass's own changes included: while the two are
    // the same byte for byte (nearly every pass of a volley), no box is looked at again.
    Cell boxedBoard[ROWS][COLS];
    bool boxLeft = false;  // a cell left a pass: its box is made again at the next
    // True while nothing but the passes has changed the board since the last pass (the rest of a
    // frame's sub-steps, a probe's volley): the next pass then does not even compare it. Set
    // only between such sub-steps, and false again before anything else can touch a cell.
    bool boardUntouched = false;
    int advancePhase = 0;  // 0 slide, 1 drop

    Effect effects[EFFECT_MAX];
    int effectsUsed = 0;  // slots taken, so a full table refuses at once
    int effectFree = 0;   // no free slot below this index

private:
    // AddEffect's store, once it knows that a slot is free.
    void PlaceEffect(int type, float x, float y, int p1, int p2, int p3, float vx, float vy);
    // Game logic plays sounds only through here: nothing when there is no sound bank.
    void PlaySound(int number);
    // The bridge, the game server and the save file, only through here: nothing when absent
    // (the simulator runs without them).
    void SetBanner(int code);
    void ShowFullAd();
    bool FullAdDue() const;
    void PlayRewardedAd();
    // The invitation with the stage's replay after it, to the host's share.
    void ShareReplay();
    // Reports a change of the coin balance to the game server (Korean), which settles the coins
    // spent so far (g_UseCoin back to 0), or saves (elsewhere).
    void ReportCoins(int amount);
    void SaveLocal();

    void CreateButton(int id, int sheet, int frame, int x = 320, int y = 569);
    template <size_t N>
    void DestroyButtons(const int (&ids)[N]) {
        for (int id : ids) ui.Destroy(id);
    }
    // The touch down of an overlay goes to its own buttons only.
    template <size_t N>
    void TouchButtons(const int (&ids)[N], int x, int y) {
        for (int id : ids) ui.TouchIn(id, x, y);
    }
    void ShowPaidExtraBallButton();
    // The undo button up exactly while the undo is offered, in its place for the screen.
    void SyncUndoButton();
    void AdvanceCellCounters();

    // The release of an aim at (x, y) inside the aim zone: the volley leaves.
    void ReleaseAim(int x, int y);

    // Turn states: each is entered through its function here and nowhere else.
    void EnterIntro();
    void EnterReady();
    void EnterAim();
    void EnterVolley();
    // The board's slide and drop after a volley, or of an empty board.
    void EnterAdvance();
    // A pause of `frames` frames, after which pendingAction runs.
    void EnterWait(int frames);
    // The end of a volley: the launcher stays where the balls gathered; the advance begins.
    void EndVolley();
    // The advance is over: a new turn, or the game lost when a block reached the bottom rows.
    void StartNextTurn(bool lost);

    // Ball motion shared by flying and recalled balls.
    static void MoveBall(Ball& b);
    // A flying ball's sub-step: its motion, the walls, the floor and its landing.
    void FlyBall(Ball& b, int i);
    // True, with the ball put on the crossing, when this sub-step took it across the launch
    // line.
    bool LandOnLaunchLine(Ball& b) const;
    // The first ball to land marks where the volley gathers.
    void MarkGathering(const Ball& b);
    bool LoadMapFile(const char* path);

    // Collisions.
    // Each ball's column and row at its last pass (-1 .. 11, -1 .. 14): where to look first.
    int8_t ballCells[BALL_MAX][2] = {};
    // Passes each ball will certainly fly through untouched while it flies on as it does (no
    // strike, bounce or new cell): the pass leaves it out of them. Whole blocks of sixteen, which
    // the pass reads and writes as one.
    uint8_t quietPasses[(BALL_MAX + 15) / 16 * 16] = {};
    // The balls that struck a block in the last pass, in ball order.
    uint16_t struckBalls[BALL_MAX] = {};
    int struckCount = 0;

public:
    // Off, every flying ball goes through every pass: the same results, slower; the tests
    // compare the two.
    bool skipQuiet = true;
    // Whatever moves a flying ball or turns it, other than its own flight and the pass, calls
    // this, so that the next pass tries it again.
    void BallMoved(int i) { quietPasses[i] = 0; }

private:
    void CollideBall(Ball& b);
    // For how many of the next passes the ball certainly meets nothing, were it to fly on.
    int QuietPasses(const Ball& b) const;
    void MakeBoxes();
    // The pass changed a cell in a way its boxes already reflect.
    void KeepBoxed(const Cell& cell);
    // The cell emptied during the pass: no ball acts on it any more.
    void LeavePass(const Cell& cell);
    // fx, fy: the ball's motion over its last step, taken before this pass moved it.
    void CollideSquare(Ball& b, Cell& cell, int r, int c, float fx, float fy);
    void CollideTriangle(Ball& b, Cell& cell, int r, int c, float fx, float fy);
    bool TriangleSide(Ball& b, Cell& cell, int r, int c, bool tryAcross, bool tryBeside);
    bool TopCovered(int r, int c) const;
    bool RightCovered(int r, int c) const;
    bool BottomCovered(int r, int c) const;
    bool LeftCovered(int r, int c) const;
    void HitBlock(Ball& b, Cell& cell, float hx, float hy, int side, int bit);
    void TouchItem(Ball& b, Cell& cell, int r, int c);
    void DamageByItem(Cell& cell, const Ball& b);
    void DestroyBlock(Cell& cell, float vx, float vy);
    void ScoreBlock(const Cell& cell);
    void TurnBall(Ball& b);

    // Block advance.
    int SlideOf(int row) const;  // +1 right, -1 left, 0 none
    // Rotates and renumbers the dropped board and brings in the next map row; true when a block
    // is left in the bottom rows (the game is lost).
    bool CompleteAdvance();
};
