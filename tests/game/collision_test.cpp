// The collision pass: sides and slopes struck and the velocity turns, covered sides, hidden
// blocks, damage and scores, and every item.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game_env.h"

namespace {

using testenv::MapText;

// Cell (5, 5) spans x 294..350 and y 423..479; its centre column is x 322.
constexpr int kRow = 5, kCol = 5;

class CollisionTest : public testenv::GameEnv {
protected:
    void SetUp() override {
        GameEnv::SetUp();
        Start(MapText("balls 1\n"));
        game->combo = 1;
        g_TotalInvader = 1000;  // blocks are laid by hand: the stage is not cleared
    }
    // Sub-steps until the ball has bounced (or `limit` steps); true when it did.
    bool RunToBounce(int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            SubStep();
            if (game->balls[0].bounced) return true;
        }
        return false;
    }
};

TEST_F(CollisionTest, SidesAndSlopesTurnTheVelocity) {
    struct Case {
        const char* what;
        int kind;
        float x, y, dx, dy;
        int side;
        float ndx, ndy;
    };
    const Case cases[] = {
        {"square from below", 1, 322, 520, 0, -2, 2, 0, 2},
        {"square from above", 1, 322, 380, 0.5f, 2, 0, 0.5f, -2},
        {"square from the left", 1, 250, 450, 2, -0.3f, 3, -2, -0.3f},
        {"square from the right", 1, 400, 450, -2, 0.3f, 1, 2, 0.3f},
        {"flat bottom of a triangle", 2, 322, 520, 0, -2, 2, 0, 2},
        {"slope of 2 from above", 2, 322, 400, 0, 2, 102, 2, 0},
        {"slope of 3 from above", 3, 322, 400, 0, 2, 103, -2, 0},
        {"slope of 4 from below", 4, 322, 520, 0, -2, 104, 2, 0},
        {"slope of 5 from below", 5, 322, 520, 0, -2, 105, -2, 0},
        {"flat right of 3", 3, 380, 450, -2, 0, 1, 2, 0},
        {"flat top of 5", 5, 322, 380, 0, 2, 0, 0, -2},
        {"slope of 2, swapping unequal speeds", 2, 300, 350, 0.5f, 2, 102, 2, -0.5f},
    };
    for (const Case& c : cases) {
        memset(game->board, 0, sizeof game->board);
        Put(kRow, kCol, c.kind, 50);
        CGame::Ball& b = Fly(0, c.x, c.y, c.dx, c.dy);
        ASSERT_TRUE(RunToBounce()) << c.what;
        EXPECT_EQ(b.side, c.side) << c.what;
        EXPECT_FLOAT_EQ(b.dx, c.ndx) << c.what;
        EXPECT_FLOAT_EQ(b.dy, c.ndy) << c.what;
        EXPECT_EQ(game->board[kRow][kCol].hp, 49) << c.what;
        EXPECT_EQ(game->board[kRow][kCol].flash, 1) << c.what;
        EXPECT_EQ(b.lastCell, -1) << c.what;
    }
}

TEST_F(CollisionTest, AStraightUpBallUnderASquareComesStraightBackDown) {
    Put(kRow, kCol, 1, 50);
    CGame::Ball& b = Fly(0, 322, 520, 0, -2);
    ASSERT_TRUE(RunToBounce());
    EXPECT_FLOAT_EQ(b.y, 479 + 12) << "stopped at the outer edge of the bottom";
    EXPECT_FLOAT_EQ(b.dx, 0);
    EXPECT_FLOAT_EQ(b.dy, 2);
    for (int i = 0; i < 1000 && b.state == CGame::BALL_FLYING; ++i) SubStep();
    EXPECT_EQ(b.state, CGame::BALL_ROLLING);
    EXPECT_FLOAT_EQ(b.x, 322) << "landed below where it left";
}

TEST_F(CollisionTest, CellsChangedBetweenPassesAreSeenByTheNextPass) {
    // The passes keep each cell's box until the board changes: a block laid, moved or taken away
    // between two sub-steps acts from the very next one.
    CGame::Ball& b = Fly(0, 322, 560, 0, -2);
    for (int i = 0; i < 5; ++i) SubStep();
    EXPECT_EQ(b.bounced, 0);
    CGame::Cell& block = Put(kRow, kCol, 1, 1);
    ASSERT_TRUE(RunToBounce()) << "a block laid in its way";
    EXPECT_EQ(block.kind, 0) << "broken";

    // Back as it was the moment it broke, byte for byte: its box left the pass all the same.
    block.kind = 1;
    Fly(0, 322, 560, 0, -2);
    ASSERT_TRUE(RunToBounce()) << "the block brought back";
    EXPECT_EQ(block.kind, 0);

    Put(kRow, kCol, 1, 50);
    Fly(0, 322, 560, 0, -2);
    for (int i = 0; i < 5; ++i) SubStep();
    block.x += CGame::CELL;  // slid a column aside before the ball arrives
    EXPECT_FALSE(RunToBounce(60)) << "a block moved out of its way";
    block = CGame::Cell{};
    Put(kRow, kCol + 1, 2, 50);
    Fly(0, 322, 560, 0, -2);
    EXPECT_FALSE(RunToBounce(60)) << "nothing left in its way";
}

TEST_F(CollisionTest, ATurnRestoredOverTheSameBoardStillHasItsBlocks) {
    // Restoring a turn drops every box; with the board byte for byte as the boxes last saw it,
    // the next pass makes them all the same.
    Put(kRow, kCol, 1, 50);
    CGame::Ball& b = Fly(0, 322, 560, 0, -2);
    SubStep();
    const std::vector<uint8_t> turn = game->SnapshotTurn();
    std::string why;
    ASSERT_TRUE(game->RestoreTurn(turn, &why)) << why;
    Fly(0, 322, 560, 0, -2);
    ASSERT_TRUE(RunToBounce()) << "passed through the block";
    EXPECT_EQ(b.side, 2);
}

TEST_F(CollisionTest, MovingAwayFromASlopeStrikesNothing) {
    Put(kRow, kCol, 2, 50);
    CGame::Ball& b = Fly(0, 360, 470, 2, -2);  // on the slope's side of its line
    SubStep();
    EXPECT_EQ(b.bounced, 0);
    EXPECT_EQ(game->board[kRow][kCol].hp, 50);

    b = CGame::Ball{};
    Fly(0, 330, 470, 0, 2);  // inside the triangle, moving down: pushed out onto the slope
    SubStep();
    EXPECT_EQ(b.side, 102);
    EXPECT_FLOAT_EQ(b.y, 399 + (330 - 294)) << "on the line, at the ball's x";
}

TEST_F(CollisionTest, AFlatNeighbourCoversTheSideItFaces) {
    // Just below the seam of (5, 4) and (5, 5), moving sideways into one block's facing side,
    // with a neighbour of each kind in the other cell (kinds whose slope would catch the ball
    // themselves are left out). Only a flat facing side covers.
    struct Case {
        bool leftward;  // into the left block's right side, else the right block's left side
        int neighbour;
        bool covered;
    };
    const Case cases[] = {
        {true, 0, false},  {true, 1, true},  {true, 2, true},   {true, 3, false}, {true, 5, false},
        {false, 0, false}, {false, 1, true}, {false, 2, false}, {false, 3, true}, {false, 4, false},
    };
    for (const Case& c : cases) {
        memset(game->board, 0, sizeof game->board);
        const int struck = c.leftward ? 4 : 5;
        Put(kRow, struck, 1, 50);
        if (c.neighbour) Put(kRow, c.leftward ? 5 : 4, c.neighbour, 50);
        CGame::Ball& b = c.leftward ? Fly(0, 305, 484, -2, -0.2f) : Fly(0, 283, 484, 2, -0.2f);
        game->CollisionCheck();
        const char* what = c.leftward ? "leftward" : "rightward";
        EXPECT_EQ(game->board[kRow][struck].hp, c.covered ? 50 : 49) << what << " " << c.neighbour;
        EXPECT_EQ(b.side, c.covered ? -1 : (c.leftward ? 1 : 3)) << what << " " << c.neighbour;
        if (c.neighbour) {
            EXPECT_EQ(game->board[kRow][c.leftward ? 5 : 4].hp, 50) << "the neighbour is missed";
        }
    }
    // A square below covers the bottom: a ball rising under both meets the lower one only.
    memset(game->board, 0, sizeof game->board);
    Put(kRow, kCol, 1, 50);
    Put(kRow + 1, kCol, 1, 50);
    Fly(0, 322, 580, 0, -2);
    ASSERT_TRUE(RunToBounce());
    EXPECT_EQ(game->board[kRow + 1][kCol].hp, 49);
    EXPECT_EQ(game->board[kRow][kCol].hp, 50);
}

TEST_F(CollisionTest, AHiddenBlinkingBlockIsPassedAndStruckInItsSolidTurn) {
    CGame::Cell& blinking = Put(6, kCol, 1, 50, 15);
    game->SetHideBlock();  // row 6 is even: passable this turn
    ASSERT_EQ(blinking.hidden, 1);
    CGame::Ball& b = Fly(0, 322, 580, 0, -2);
    EXPECT_FALSE(RunToBounce(150)) << "nothing to strike";
    EXPECT_LT(b.y, 479 - 100) << "it went through";
    EXPECT_EQ(blinking.hp, 50);

    blinking.hidden = 0;  // its solid turn
    Fly(0, 322, 580, 0, -2);
    ASSERT_TRUE(RunToBounce());
    EXPECT_EQ(b.side, 2);
    EXPECT_EQ(blinking.hp, 49);
}

TEST_F(CollisionTest, ThePowerBallTakesTwoAndItemsStillTakeOne) {
    struct Case {
        int hp;
        bool broken;
    };
    game->powerBall = true;
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}}) {
        memset(game->board, 0, sizeof game->board);
        Put(kRow, kCol, 1, c.hp);
        Fly(0, 322, 520, 0, -2);
        ASSERT_TRUE(RunToBounce()) << c.hp;
        EXPECT_EQ(game->board[kRow][kCol].kind == 0, c.broken) << c.hp;
    }
    EXPECT_EQ(game->board[kRow][kCol].hp, 1);
    Put(2, 3, 1, 2);
    Put(2, 4, 8, 0);  // a row laser
    Fly(0, CGame::LEFT + CGame::CELL * 4 + 28, CGame::TOP + CGame::CELL * 2 + 28, 0.1f, -2);
    game->CollisionCheck();
    EXPECT_EQ(game->board[2][3].hp, 1);
}

TEST_F(CollisionTest, TheKthBlockOfAVolleyScoresTenKWhateverDestroysIt) {
    for (int c = 0; c < 4; ++c) Put(3, c, 1, 1);
    Put(3, 6, 8, 0);  // a row laser on the same row
    Put(kRow, kCol, 1, 1);
    Fly(0, CGame::LEFT + CGame::CELL * 6 + 28, CGame::TOP + CGame::CELL * 3 + 28, 0.1f, -2);
    game->CollisionCheck();
    EXPECT_EQ(g_CurInvader, 4);
    EXPECT_EQ(game->score, 10 + 20 + 30 + 40);
    EXPECT_EQ(game->board[3][6].used, 1);
    int beams = 0;
    for (const CGame::Effect& e : game->effects) beams += e.type == CGame::EFFECT_ROW_BEAM;
    Put(3, 0, 1, 5);
    game->CollisionCheck();
    EXPECT_EQ(game->board[3][0].hp, 5) << "the ball still in the laser does not set it off again";
    int beamsAfter = 0;
    for (const CGame::Effect& e : game->effects) beamsAfter += e.type == CGame::EFFECT_ROW_BEAM;
    EXPECT_EQ(beamsAfter, beams);

    Fly(0, 322, 520, 0, -2);
    ASSERT_TRUE(RunToBounce());
    EXPECT_EQ(game->score, 100 + 50) << "the fifth block";
    EXPECT_EQ(game->combo, 6);
    int pops = 0;
    for (const CGame::Effect& e : game->effects) pops += e.type == CGame::EFFECT_SCORE;
    EXPECT_EQ(pops, 5);
    EXPECT_EQ(Played("invadercrash"), 5);
}

TEST_F(CollisionTest, EveryCellHasAnIdOfItsOwn) {
    std::set<int> ids;
    for (int r = 0; r < CGame::ROWS; ++r) {
        for (int c = 0; c < CGame::COLS; ++c) ids.insert(CGame::CellId(r, c));
    }
    EXPECT_EQ(ids.size(), static_cast<size_t>(CGame::ROWS * CGame::COLS));
    for (int none : {0, -1, -2}) EXPECT_EQ(ids.count(none), 0u) << none;
}

TEST_F(CollisionTest, ABlockAfterALaserIsStruckWhereverItStands) {
    // Leftwards along y 475, inside both row 5 and row 6: through the row laser at (5, 10), then
    // into the right side of the square at (6, 1) (x 70..126), the ball's next block.
    struct Case {
        int laserRow, laserCol, squareRow, squareCol;
    };
    const Case cases[] = {{5, 10, 6, 1}, {5, 9, 6, 0}, {5, 10, 6, 3}};
    for (const Case& c : cases) {
        memset(game->board, 0, sizeof game->board);
        Put(c.laserRow, c.laserCol, 8, 0);
        CGame::Cell& square = Put(c.squareRow, c.squareCol, 1, 50);
        CGame::Ball& b = Fly(0, CGame::LEFT + CGame::CELL * c.laserCol + 28, 475, -4, 0);
        ASSERT_TRUE(RunToBounce()) << c.laserCol << " then " << c.squareCol;
        EXPECT_EQ(game->board[c.laserRow][c.laserCol].used, 1) << "the laser went off";
        EXPECT_EQ(square.hp, 49) << c.laserCol << " then " << c.squareCol;
        EXPECT_EQ(b.side, 1) << c.laserCol << " then " << c.squareCol;
        EXPECT_FLOAT_EQ(b.x, CGame::LEFT + CGame::CELL * (c.squareCol + 1) + 12)
            << "at the right side's outer edge";
        EXPECT_FLOAT_EQ(b.dx, 4);
    }
}

TEST_F(CollisionTest, AShieldTouchedTwiceGivesOneFloorBounce) {
    // Straight down through a shield, off the floor, up through it again, off the ceiling and
    // down to land.
    CGame::Cell& shield = Put(9, kCol, 10, 0);
    CGame::Ball& b = Fly(0, 322, 600, 0, 2);
    int floorBounces = 0;
    for (int i = 0; i < 3000 && b.state == CGame::BALL_FLYING; ++i) {
        const float dy = b.dy;
        SubStep();
        floorBounces += dy > 0 && b.dy < 0 && b.y == BoardGeometry::LAUNCH_Y;
    }
    EXPECT_EQ(floorBounces, 1);
    EXPECT_EQ(b.floorBounce, 2);
    EXPECT_EQ(b.state, CGame::BALL_ROLLING);
    EXPECT_EQ(shield.used, 1) << "gone at the next advance";
}

TEST_F(CollisionTest, ItemsActOnTheirRowColumnOrSquare) {
    CGame& g = *game;
    auto hits = [&](int kind, std::vector<std::pair<int, int>> damaged) {
        memset(g.board, 0, sizeof g.board);
        for (int r = 1; r <= 13; ++r) {
            for (int c = 0; c <= 10; ++c) Put(r, c, 1, 9);
        }
        Put(7, 5, kind, 0);
        Fly(0, 322, CGame::TOP + CGame::CELL * 7 + 28, 0.1f, -2);
        g.CollisionCheck();
        std::vector<std::pair<int, int>> got;
        for (int r = 1; r <= 13; ++r) {
            for (int c = 0; c <= 10; ++c) {
                if (g.board[r][c].kind == 1 && g.board[r][c].hp == 8) got.push_back({r, c});
            }
        }
        EXPECT_EQ(got, damaged) << "kind " << kind;
        EXPECT_EQ(g.board[7][5].used, 1) << "kind " << kind;
    };
    std::vector<std::pair<int, int>> column, row, square, cross;
    for (int r = 1; r <= 13; ++r) {
        if (r != 7) column.push_back({r, 5});
    }
    for (int c = 0; c <= 10; ++c) {
        if (c != 5) row.push_back({7, c});
    }
    for (int r = 6; r <= 8; ++r) {
        for (int c = 4; c <= 6; ++c) {
            if (r != 7 || c != 5) square.push_back({r, c});
        }
    }
    for (int r = 1; r <= 13; ++r) {
        for (int c = 0; c <= 10; ++c) {
            if ((r == 7) != (c == 5)) cross.push_back({r, c});
        }
    }
    hits(7, column);
    hits(8, row);
    hits(9, cross);
    hits(12, square);
    EXPECT_EQ(Played("laser"), 1) << "the laser sound is guarded against piling up";
    EXPECT_EQ(Played("bomb"), 1);
}

TEST_F(CollisionTest, PassThroughItemsCollectDeflectOrSwallow) {
    CGame& g = *game;
    const float y = CGame::TOP + CGame::CELL * 7 + 28;
    Put(7, 5, 6, 0);
    g.ballCount = 3;
    CGame::Ball& b = Fly(0, 322, y, 0.1f, -2);
    g.CollisionCheck();
    EXPECT_EQ(g.board[7][5].kind, 0);
    EXPECT_EQ(g.ballCount, 4);
    EXPECT_EQ(b.bounced, 0) << "balls never bounce off items";

    Put(7, 5, 13, 0);
    Fly(0, 322, y, 0.1f, -2);
    g.CollisionCheck();
    EXPECT_EQ(g.board[7][5].kind, 0);
    bool coin = false;
    for (const CGame::Effect& e : g.effects)
        coin |= e.type == CGame::EFFECT_COIN && e.p3 == -30 && e.p2 == 100;
    EXPECT_TRUE(coin);

    Put(7, 5, 11, 0);
    Fly(0, 322, y, 0.1f, 2);
    g.CollisionCheck();
    EXPECT_FLOAT_EQ(b.dy, -2) << "deflected upwards";
    EXPECT_EQ(b.randomized, 1);
    const float dx = b.dx;
    EXPECT_TRUE((dx >= -10 && dx <= -0.8f) || (dx >= 0 && dx <= 1)) << dx;
    g.CollisionCheck();
    EXPECT_FLOAT_EQ(b.dx, dx) << "not twice in a row";

    Put(7, 5, 14, 0);
    Fly(0, 322, y, 0.1f, -2);
    g.CollisionCheck();
    EXPECT_EQ(g.board[7][5].used, 0) << "inert";

    Put(7, 5, 16, 0);
    g.inAir = 2;
    g.returned = 0;
    Fly(0, 322, y, 0.1f, -2);
    g.CollisionCheck();
    EXPECT_EQ(b.state, CGame::BALL_BACK);
    EXPECT_EQ(b.x, -1000);
    EXPECT_EQ(g.inAir, 1);
    EXPECT_EQ(g.returned, 1);
    EXPECT_EQ(Played("skull"), 1);
}

TEST_F(CollisionTest, ATrappedLastBallEndsTheVolleyAtTheLauncher) {
    Put(8, kCol, 16, 0);
    game->ballCount = 1;
    Shoot(320, 300);
    int frames = 0;
    while (game->turnState == CGame::TURN_VOLLEY && frames < 100) Frame(), ++frames;
    EXPECT_EQ(game->turnState, CGame::TURN_ADVANCE);
    EXPECT_LT(frames, 20);
    EXPECT_EQ(game->launchX, 320) << "no ball landed: the balls gather where they left";
    EXPECT_EQ(game->returned, 1);
}

TEST_F(CollisionTest, AnExtraBallItemRaisesTheNextVolleyOnly) {
    Put(8, kCol, 6, 0);
    game->ballCount = 2;
    Shoot(320, 300);
    EXPECT_EQ(game->volleyCount, 2);
    RunTurn();
    EXPECT_EQ(game->ballCount, 3);
    EXPECT_EQ(game->returned, 2) << "the volley waited for its two balls";
    Shoot(320, 300);
    EXPECT_EQ(game->volleyCount, 3);
}

}  // namespace

// The passes leave out only balls they would leave alone: on boards of every kind, blinking
// blocks and blocks that break (so covers open during a pass), with balls of every heading and
// speed, slopes met head-on and along, shields spent or not, items just set off and bounces off
// the walls, the game plays on exactly as when every ball goes through every pass.
TEST_F(CollisionTest, LeavingQuietBallsOutChangesNoResult) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SeedRandom(seed);
        memset(game->board, 0, sizeof game->board);
        for (int r = 1; r < CGame::ROWS; ++r) {
            for (int c = 0; c < CGame::COLS; ++c) {
                const int pick = Random() % 24;
                if (pick < 6) continue;
                const int kind = pick < 16 ? 1 + pick % 5 : pick - 10;  // blocks, items 6..13
                CGame::Cell& cell = Put(r, c, kind == 14 ? 16 : kind, 1 + Random() % 3);
                if (kind <= 5 && Random() % 8 == 0) cell.hidden = 1;
            }
        }
        const int balls = 400;
        for (int i = 0; i < balls; ++i) {
            const float x =
                static_cast<float>(CGame::LEFT + Random() % (CGame::CELL * CGame::COLS));
            const float y =
                static_cast<float>(CGame::TOP + CGame::CELL + Random() % (CGame::CELL * 12));
            // Along the slopes, straight, slanted and fast as a deflector sends them.
            const float speeds[] = {0, 2, -2, 0.5f, -1.25f, 7.5f, -20};
            const float dx = speeds[Random() % 7],
                        dy = Random() % 3 == 0 ? dx : speeds[Random() % 7];
            CGame::Ball& b = Fly(i, x + static_cast<float>(Random() % 100) / 100.0f, y, dx,
                                 dx == 0 && dy == 0 ? 1.0f : dy);
            b.floorBounce = Random() % 3;
            if (Random() % 4 == 0)
                b.lastCell = CGame::CellId(1 + Random() % 12, Random() % CGame::COLS);
        }
        game->speedStep = 4;
        game->launchDelay = -1;
        game->launched = balls;
        g_TotalInvader = 1 << 30;

        auto whole = std::make_unique<CGame>(*game);
        whole->skipQuiet = false;
        const RandomPosition drawn = GetRandomPosition();
        const int destroyed = g_CurInvader;
        const int timer = g_ProcTimer;  // the sounds of a frame play by it
        audio.played.clear();
        // The balls after every frame: a quiet ball must look the same while it is left out.
        std::vector<CGame::Ball> skippedBalls;
        for (int f = 0; f < 30; ++f) {
            Frame();
            skippedBalls.insert(skippedBalls.end(), game->balls, game->balls + balls);
        }
        const RandomPosition skippedDrawn = GetRandomPosition();
        const int skippedDestroyed = g_CurInvader;
        // Sounds but those the wall clock spaces out.
        auto sounds = [&] {
            std::vector<std::string> kept;
            for (const std::string& path : audio.played) {
                bool spaced = false;
                for (const char* name : {"/ball.mp3", "/laser.mp3", "/bomb.mp3"})
                    spaced |= path.find(name) != std::string::npos;
                if (!spaced) kept.push_back(path);
            }
            return kept;
        };
        const std::vector<std::string> skippedSounds = sounds();

        std::swap(game, whole);
        ASSERT_TRUE(SetRandomPosition(drawn));
        g_CurInvader = destroyed;
        g_ProcTimer = timer;
        audio.played.clear();
        for (int f = 0; f < 30; ++f) {
            Frame();
            ASSERT_EQ(0, memcmp(&skippedBalls[static_cast<size_t>(f) * balls], game->balls,
                                sizeof(CGame::Ball) * balls))
                << "seed " << seed << ", frame " << f;
        }

        const CGame& skipped = *whole;  // the game that left quiet balls out
        const CGame& g = *game;
        EXPECT_EQ(0, memcmp(skipped.balls, g.balls, sizeof g.balls)) << "seed " << seed;
        EXPECT_EQ(0, memcmp(skipped.board, g.board, sizeof g.board)) << "seed " << seed;
        EXPECT_EQ(0, memcmp(skipped.effects, g.effects, sizeof g.effects)) << "seed " << seed;
        EXPECT_EQ(skipped.score, g.score);
        EXPECT_EQ(skipped.combo, g.combo);
        EXPECT_EQ(skipped.ballCount, g.ballCount);
        EXPECT_EQ(skipped.inAir, g.inAir);
        EXPECT_EQ(skipped.returned, g.returned);
        EXPECT_EQ(skippedDrawn.draws, GetRandomPosition().draws);
        EXPECT_EQ(skippedDestroyed, g_CurInvader);
        EXPECT_EQ(skippedSounds, sounds());
        // Enough happened for the comparison to mean something.
        EXPECT_GT(g_CurInvader - destroyed, 20) << "seed " << seed;
        game = std::make_unique<CGame>();
        Start(MapText("balls 1\n"));
    }
}

// Balls foreseen quiet in open space still strike the blocks put in the next row between two
// frames, as balls that go through every pass do.
TEST_F(CollisionTest, ABlockPutInTheWayOfQuietBallsIsStruck) {
    for (int i = 0; i < 100; ++i) {
        const float x = static_cast<float>(CGame::LEFT + 20 + (i * 37) % (CGame::CELL * 10));
        Fly(i, x, static_cast<float>(CGame::TOP + CGame::CELL * 12 + 40 + i % 10), 0.25f, -2);
    }
    game->launchDelay = -1;
    game->launched = 100;
    auto play = [&] {
        Frame();
        for (int c = 0; c < CGame::COLS; ++c) Put(11, c, 1, 1000);
        for (int f = 0; f < 6; ++f) Frame();
    };
    auto whole = std::make_unique<CGame>(*game);
    whole->skipQuiet = false;
    play();
    std::swap(game, whole);
    play();
    int struck = 0;
    for (const CGame::Cell& cell : whole->board[11]) struck += 1000 - cell.hp;
    EXPECT_GT(struck, 50);
    EXPECT_EQ(0, memcmp(game->balls, whole->balls, sizeof whole->balls));
    EXPECT_EQ(0, memcmp(game->board, whole->board, sizeof whole->board));
}
