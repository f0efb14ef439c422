// The host's frame update: fixed steps in 32-bit floats, snapshots and
// interpolation, the write-back into the object tables, touches, the zoom
// level, background results and failures inside the step.
#include "HostFixture.h"
#include "physics/PhysicsScene.h"
#include "services/UpdateCheck.h"

#include <lang/Exception.h>
#include <lua/LuaException.h>

#include <thread>

namespace test
{
namespace
{

// With gravity zeroed, bodies move only by the velocities the tests give them, so every position
// can be worked out by hand.
class GameLuaUpdateTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        restart();
    }

    // This drops the running app before starting a new one, so the script is reloaded with any
    // lines a test has appended to `gamelogic`. It also clears the trace the script writes into.
    void restart()
    {
        app.reset();
        start();
        host->getScene().getWorld()->SetGravity(b2Vec2(0, 0));
        host->setPhysicsEnabled(true);
        eval("trace = ''");
    }

    // The count of "force" in a trace is the number of physics steps, as the first test shows with
    // two steps giving two.
    int stepsIn(const std::string& trace)
    {
        int count = 0;
        for (size_t at = trace.find("force"); at != std::string::npos; at = trace.find("force", at + 1))
            ++count;
        return count;
    }
};

TEST_F(GameLuaUpdateTest, ATenthOfASecondRunsTwoStepsAndKeepsTheRest)
{
    frame(0.1f);
    // Each step writes "force remove", then "clear update" once for the frame. A step is a
    // thirtieth of a second: 0.1 minus two steps leaves one more third of a step in the
    // accumulator.
    EXPECT_EQ("force remove force remove clear update ", eval("return trace"));
    // Compared exactly: in 32-bit floats the remainder is 0.033333328, not a third of a tenth.
    EXPECT_EQ(0.033333328f, host->getScene().getStepAccumulator());
    EXPECT_EQ("0.1", eval("return lastDt"));
}

// Which steps a frame runs, how the bodies are placed between two of them and
// what the scene's flags and the bodies' motion say are the scene's rules
// (tests/common/physics); here the frame writes them into the tables.
TEST_F(GameLuaUpdateTest, TheFrameWritesTheInterpolatedPlaceAndTheScenesFlags)
{
    // The ball moves at 4 units per second. Four frames of 0.01 give 0.04 seconds: one step of
    // 1/30 and 0.00667 left over, which is a fifth of a step. The step moves the ball to 4/30, and
    // a fifth of the way from 0 is 0.4/15.
    GameLua::RenderObjectData* ball = addBody("ball", 0, 0);
    ball->body->SetLinearVelocity(b2Vec2(4, 0));
    for (int i = 0; i < 4; ++i)
        frame(0.01f);
    // One step, a fifth of the way from the first snapshot to the second.
    EXPECT_NEAR(0.4f / 15, ball->x, 2e-4);
    // The record's x and the script table's x must be the same value, not just close.
    EXPECT_EQ(ball->x, host->getTable("objects").getTable("world").getTable("ball").getNumber("x"));
    EXPECT_EQ("true true true false",
              eval("return tostring(hasMovingObjects) .. ' ' .. tostring(hasMovingObjectsAboveTolerance) .. ' ' .. "
                   "tostring(hasAwakeObjects) .. ' ' .. tostring(objects.world.ball.sleeping)"));
    // Stopped and put to sleep, the ball makes every scene flag false and its table's `sleeping`
    // true.
    ball->body->SetLinearVelocity(b2Vec2(0, 0));
    ball->body->SetAwake(false);
    frame(0.01f);
    frame(0.01f);
    EXPECT_EQ("false false false true",
              eval("return tostring(hasMovingObjects) .. ' ' .. tostring(hasMovingObjectsAboveTolerance) .. ' ' .. "
                   "tostring(hasAwakeObjects) .. ' ' .. tostring(objects.world.ball.sleeping)"));
}

TEST_F(GameLuaUpdateTest, FrozenStaysOnceSet)
{
    // The body starts at y 19.9 and moves at 3 units per second along y. Once `frozen` is set,
    // moving it back to 5 and stopping it leaves the flag true.
    GameLua::RenderObjectData* falling = addBody("falling", 0, 19.9f);
    falling->body->SetLinearVelocity(b2Vec2(0, 3));
    frame(0.1f);
    EXPECT_EQ("true", eval("return tostring(objects.world.falling.frozen)"));
    falling->body->SetTransform(b2Vec2(0, 5), 0);
    falling->body->SetLinearVelocity(b2Vec2(0, 0));
    frame(0.1f);
    EXPECT_EQ("true", eval("return tostring(objects.world.falling.frozen)"));
}

TEST_F(GameLuaUpdateTest, ProjectilesGetVelocitiesAndPendingOnes)
{
    // The fifth argument of `addBody` makes this body a projectile. Its stored velocity is applied
    // in the frame, the pending mark is cleared, and the velocity appears in the table as `xVel`
    // and `yVel`.
    GameLua::RenderObjectData* shot = addBody("shot", 0, 0, 0.5f, true);
    shot->storedVelocity = b2Vec2(6, -2);
    shot->velocityPending = true;
    frame(0.04f);
    EXPECT_FALSE(shot->velocityPending);
    EXPECT_EQ("6 -2", eval("return objects.world.shot.xVel .. ' ' .. objects.world.shot.yVel"));
    EXPECT_TRUE(shot->body->IsBullet());
}

// Both bodies roll under one sound name, and only one volume is kept for it: the loud body's. That
// volume is its mass times its angular speed of 10 times its fourth argument 2.0, over 400, capped
// at 1.
TEST_F(GameLuaUpdateTest, RollingVolumesKeepTheLoudest)
{
    GameLua::RenderObjectData* loud = addBody("loud", 0, 0, 2.0f);
    GameLua::RenderObjectData* quiet = addBody("quiet", 10, 0, 0.5f);
    for (GameLua::RenderObjectData* roller : {loud, quiet})
    {
        roller->hasRollingSound = true;
        roller->rollingSound = "ROLL";
    }
    loud->body->SetAngularVelocity(10);
    quiet->body->SetAngularVelocity(1);
    frame(0.04f);
    float expected = std::fmin(1.0f, loud->body->GetMass() * 10 * 2.0f / 400.0f);
    const float* volume = host->getRollingVolumes().find("ROLL");
    ASSERT_NE(nullptr, volume);
    EXPECT_NEAR(expected, *volume, 1e-5);
    EXPECT_GT(expected, 0.0f);
}

// With physics off, the frame runs no step and only calls `update`. It writes nothing into the
// tables, so the ball's x stays nil, and the accumulator stays at 0.
TEST_F(GameLuaUpdateTest, DisabledPhysicsStillCallsUpdateButLeavesObjectsAlone)
{
    GameLua::RenderObjectData* ball = addBody("ball", 1, 1);
    ball->body->SetLinearVelocity(b2Vec2(3, 0));
    host->setPhysicsEnabled(false);
    frame(0.1f);
    EXPECT_EQ("update ", eval("return trace"));
    EXPECT_EQ("nil", eval("return objects.world.ball.x"));
    EXPECT_EQ(0.0f, host->getScene().getStepAccumulator());
}

TEST_F(GameLuaUpdateTest, TouchesAndTheMouseStandIn)
{
    struct Case
    {
        const char* what;
        std::vector<framework::App::TouchPoint> touches;
        bool leftButton;
        const char* expected;
    };
    // The left button stands in for touch 1 at the cursor only when there are no real touches. Ids
    // are table keys written as whole numbers, even large and negative ones.
    const Case cases[] = {
        {"nothing", {}, false, "0"},
        {"the left button is touch 1 at the cursor", {}, true, "1 1:30,40"},
        {"real touches win over the button", {{7, 1, 2}, {9, 3, 4}}, true, "2 7:1,2 9:3,4"},
        {"ids are whole decimal keys", {{1234567, 5, 6}, {-2000000000, 1, 1}}, false, "2 -2000000000:1,1 1234567:5,6"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Touches are cleared per case, so one case's touches never carry over into the next.
        app->clearTouches();
        for (const framework::App::TouchPoint& touch : c.touches)
            app->touchDown(touch);
        app->setKeyHeld(framework::App::KEY_LBUTTON, c.leftButton);
        app->mouseMove(30, 40);
        frame(0.01f);
        EXPECT_EQ(c.expected, eval(R"(
            local text = tostring(touchcount)
            local ids = {}
            for id in pairs(touches) do ids[#ids + 1] = id end
            table.sort(ids)
            for _, id in ipairs(ids) do
                text = text .. ' ' .. id .. ':' .. touches[id].x .. ',' .. touches[id].y
            end
            return text)"));
    }
}

// After one wheel click and six frames of 0.1 seconds the view's zoom is 1.2, and the script's
// `zoomLevel` then grows 0.1 per 0.1-second frame. A zero-length frame leaves it unchanged, even
// just after another click.
TEST_F(GameLuaUpdateTest, TheZoomLevelDriftsAfterAWheelClick)
{
    eval("zoomLevel = 0");
    app->mouseWheel(1);
    for (int i = 0; i < 6; ++i)
        frame(0.1f);
    ASSERT_FLOAT_EQ(1.2f, host->getView().getZoom());
    float before = host->getNumber("zoomLevel");
    frame(0.1f);
    EXPECT_NEAR(before + 0.1f, host->getNumber("zoomLevel"), 1e-5);
    app->mouseWheel(1);
    before = host->getNumber("zoomLevel");
    frame(0.0f);
    EXPECT_FLOAT_EQ(before, host->getNumber("zoomLevel"));
}

TEST_F(GameLuaUpdateTest, AScriptErrorInUpdateCarriesChunkLineAndStack)
{
    gamelogic += "\nfunction update()\n  local x = nil\n  return x.field\nend\n";
    restart();
    try
    {
        frame(0.01f);
        FAIL() << "no failure";
    }
    catch (const lua::LuaException& e)
    {
        // The chunk is named by its path, which Lua cuts short past a few
        // dozen characters (temp folders differ in length): the first line
        // shows its start, the call stack all of it.
        const std::string message = e.getMessage().toString().c_str();
        const std::string chunk = dir.file("common/gamelogic.lua");
        // The message must begin with `[string "` followed by the path's first 20 characters.
        EXPECT_EQ(0u, message.rfind("[string \"" + chunk.substr(0, 20), 0)) << message;
        EXPECT_NE(std::string::npos, message.find("]:19: attempt to index local 'x'")) << message;
        EXPECT_NE(std::string::npos, message.find("Call stack:\n" + chunk + "(19)\n")) << message;
    }
}

// Fails inside the world's step, in the scene's call of its scorer.
class FailingScorer : public ContactScorer
{
public:
    // This counts calls before each throw, showing the scorer really ran inside the step.
    int contacts = 0;
    // This throws on every contact, so the first contact fails the step.
    bool scores(const PhysicsBody&, const PhysicsBody&) override
    {
        ++contacts;
        throw lang::Exception(lang::Format("contact failed"));
    }
    void projectilesMet(PhysicsBody&, PhysicsBody&, float) override {}
    void blocksMet(PhysicsBody&, PhysicsBody&, float) override {}
    void projectileHitBlock(ProjectileContact&) override {}
    bool isImmovable(const PhysicsBody&) override { return false; }
};

TEST_F(GameLuaUpdateTest, AFailingWorldCallbackIsRethrownAfterTheStep)
{
    FailingScorer scorer;
    host->getScene().setScorer(&scorer);
    // The scene tells its scorer of contacts between its records' fixtures.
    for (GameLua::RenderObjectData* record : {addBody("a", 0, 0), addBody("b", 0.5f, 0)})
        record->body->GetFixtureList()->GetUserData().pointer = reinterpret_cast<uintptr_t>(record);
    // The scorer's exception comes out of `frame`, yet the world is left unlocked afterwards, so
    // later code can still create bodies.
    EXPECT_THROW(frame(0.04f), lang::Exception);
    EXPECT_GT(scorer.contacts, 0);
    EXPECT_FALSE(host->getScene().getWorld()->IsLocked());

    // With the host restored as the scorer, a new body can be added and the next 0.04-second frame
    // runs exactly one step of 1/30.
    host->getScene().setScorer(host);
    GameLua::RenderObjectData* later = addBody("later", 20, 0);
    ASSERT_NE(nullptr, later->body);
    later->body->SetLinearVelocity(b2Vec2(3, 0));
    eval("trace = ''");
    frame(0.04f);
    EXPECT_EQ(1, stepsIn(eval("return trace")));
}

TEST_F(GameLuaUpdateTest, BackgroundResultsArriveOnceAcrossThreads)
{
    std::shared_ptr<BackgroundResult> version = host->getUpdateCheck().latestVersion();
    std::shared_ptr<UpdateCheckResult> check = host->getUpdateCheck().result();
    // Both results are written and published on another thread; the join ensures they are done
    // before any frame runs.
    std::thread job(
        [version, check]
        {
            version->first = "1.2";
            version->second = "1.3";
            version->publish();
            check->answer(true);
        });
    job.join();
    frame(0.01f);
    frame(0.01f);
    // The first frame delivers the version and `updateAvailable` before `update`. The second frame
    // delivers neither again, so each result arrives once.
    EXPECT_EQ("clear version 1.2 1.3 updateAvailable update clear update ", eval("return trace"));
}

TEST_F(GameLuaUpdateTest, AResultPublishedAfterTheHostIsGoneIsHarmless)
{
    std::shared_ptr<BackgroundResult> version = host->getUpdateCheck().latestVersion();
    // The result is shared, so it outlives the host. Publishing to it afterwards raises nothing,
    // and `take` still returns true because no frame consumed it.
    app.reset();
    version->first = "late";
    version->publish();
    EXPECT_TRUE(version->take());
}

} // namespace
} // namespace test
