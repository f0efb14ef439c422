// The body entries driven from Lua: what a created body is and what its table
// says, polygons from the vertex list, removal with the joints' mirrors, a
// name created again, the move and query entries, the world's settings, the
// fall the game's tuning depends on, and each entry whose rule the bare
// scene tests reaching the scene.
#include "PhysicsFixture.h"
#include "physics/PhysicsScene.h"

#include <lang/Exception.h>
#include <lang/debugPrint.h>
#include <lua/LuaException.h>
#include <math/constants.h>

#include <cmath>
#include <functional>

namespace test
{
namespace
{

// Adds nothing to PhysicsTest; the tests use its eval, steps, body and object helpers directly.
class GameLuaPhysicsTest : public PhysicsTest
{
};

// The masses in the tables are density times area: box 3 x 2 x 1 = 6, ball 2 x pi x 0.25 = 1.5708,
// wedge 1 x the triangle's area 2 = 2. The ground's density 0 gives a static body of mass 0. Width
// and height are stored for the polygon too, and a sprite name is kept even when no sheet has it.
TEST_F(GameLuaPhysicsTest, CreatedBodiesAndTheirTables)
{
    sprites.add("BLOCK");
    eval(R"(
        createBox("box", "BLOCK", 1, 2, 2, 1, 3, 0.5, 0.25, false, true, 4)
        createCircle("ball", "", -1, 0, 0.5, 2, 0.1, 0.2, true, 999.5)
        createBox("ground", "", 0, 10, 40, 1, 0, 1, 0, true, false, 1)
        clearVertices() addVertex(0, 0) addVertex(2, 0) addVertex(0, 2)
        createPolygon("wedge", "NOSUCH", 5, 5, 7, 8, 1, 0.3, 0.4, true, true, 2))");

    // The name arrives as the chunk's vararg; tostring prints nil for keys a kind of body lacks,
    // such as radius on a box.
    const char* keys = R"(
        local t = objects.world[...]
        local text = ""
        for _, k in ipairs({"name", "sprite", "type", "x", "y", "width", "height", "radius", "angle", "density",
                            "friction", "restitution", "mass", "xVel", "yVel", "z_order"}) do
            text = text .. k .. "=" .. tostring(t[k]) .. " "
        end
        return text)";
    // Wraps the chunk in a function called with the name, since eval takes only a string.
    auto tableOf = [&](const char* name)
    { return eval("return (function(...) " + std::string(keys) + " end)('" + name + "')"); };
    EXPECT_EQ("name=box sprite=BLOCK type=box x=1 y=2 width=2 height=1 radius=nil angle=0 density=3 friction=0.5 "
              "restitution=0.25 mass=6 xVel=0 yVel=0 z_order=4 ",
              tableOf("box"));
    EXPECT_EQ("name=ball sprite= type=circle x=-1 y=0 width=nil height=nil radius=0.5 angle=0 density=2 friction=0.1 "
              "restitution=0.2 mass=1.5708 xVel=0 yVel=0 z_order=999.5 ",
              tableOf("ball"));
    EXPECT_EQ("name=ground sprite= type=box x=0 y=10 width=40 height=1 radius=nil angle=0 density=0 friction=1 "
              "restitution=0 mass=0 xVel=0 yVel=0 z_order=1 ",
              tableOf("ground"));
    EXPECT_EQ("name=wedge sprite=NOSUCH type=polygon x=5 y=5 width=7 height=8 radius=nil angle=0 density=1 "
              "friction=0.3 restitution=0.4 mass=2 xVel=0 yVel=0 z_order=2 ",
              tableOf("wedge"));

    // What the arguments became in the scene; the scene's own rules (the
    // damping, the radius, the far layer, the projectile list) are tested on
    // it (tests/common/physics).
    struct Case
    {
        const char* name;
        b2BodyType type;
        bool collides, projectile, farLayer, hasSprite;
    };
    // Only the ball, with z_order 999.5, is on the far layer; only the box, whose sprite BLOCK was
    // registered, has a sprite.
    const Case cases[] = {
        {"box", b2_dynamicBody, false, true, false, true},
        {"ball", b2_dynamicBody, true, true, true, false},
        {"ground", b2_staticBody, true, false, false, false},
        {"wedge", b2_dynamicBody, true, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameLua::RenderObjectData* record = object(c.name);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.type, record->body->GetType());
        EXPECT_EQ(c.collides, record->collides);
        EXPECT_EQ(c.projectile, record->isProjectile);
        EXPECT_EQ(c.farLayer, record->farLayer);
        EXPECT_EQ(c.hasSprite, record->sprite.get() != nullptr);
        // Each body's first fixture carries its record's address in its user data, so a fixture
        // leads back to the record.
        EXPECT_EQ(record,
                  reinterpret_cast<GameLua::RenderObjectData*>(record->body->GetFixtureList()->GetUserData().pointer));
    }
}

// Which vertices make a polygon is the scene's rule (tests/common/physics);
// the vertex list is the host's: the vertices added since the last
// clearVertices reach the scene, a refusal reaches the caller with the body
// of the name left as it was, and the list is not cleared by a polygon.
TEST_F(GameLuaPhysicsTest, PolygonsFromTheVertexList)
{
    struct Case
    {
        const char* what;
        const char* vertices;
        float mass; // 0: refused
    };
    // The triangle (0,0), (0,2), (2,0) has area 2, so at density 1 its mass is 2; given clockwise,
    // it is still taken.
    const Case cases[] = {
        {"two", "addVertex(0,0) addVertex(1,1)", 0},
        {"three, clockwise", "addVertex(0,0) addVertex(0,2) addVertex(2,0)", 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each pass makes a box named old and adds (5, 5), which the clearVertices just after
        // drops.
        eval("createBox('old', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0) addVertex(5, 5)");
        eval(std::string("clearVertices() ") + c.vertices);
        // Counted after the box exists, so an unchanged count shows createPolygon replaces 'old'
        // rather than adding a body.
        int bodies = host->getScene().getWorld()->GetBodyCount();
        if (c.mass == 0)
        {
            try
            {
                eval("createPolygon('old', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)");
                FAIL() << "accepted";
            }
            catch (const lang::Exception& e)
            {
                // The refusal's message names the body in quotes.
                EXPECT_NE(std::string::npos, std::string(e.getMessage().toString().c_str()).find("\"old\""));
            }
            // Nothing made, and the body of that name is still the old one.
            EXPECT_EQ(bodies, host->getScene().getWorld()->GetBodyCount());
            EXPECT_EQ("box", eval("return objects.world.old.type"));
            continue;
        }
        eval("createPolygon('old', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)");
        EXPECT_EQ(bodies, host->getScene().getWorld()->GetBodyCount());
        EXPECT_NEAR(c.mass, body("old")->GetMass(), 1e-5);
        EXPECT_EQ("polygon", eval("return objects.world.old.type"));
    }
    // The list is not cleared: a second polygon has the same shape.
    eval("createPolygon('again', '', 3, 3, 1, 1, 1, 0, 0, true, false, 0)");
    EXPECT_FLOAT_EQ(body("old")->GetMass(), body("again")->GetMass());
}

// A NaN vertex among good ones once crashed Box2D's hull: addVertex refuses
// it, the list keeps the good ones, and a body the scene refuses leaves no
// table behind.
TEST_F(GameLuaPhysicsTest, ABadNumberIsAScriptErrorNamingTheEntryAndTheArgument)
{
    // Returns the message of the exception the script raises, or "taken" when it runs through.
    auto refusal = [&](const std::string& script)
    {
        try
        {
            eval(script);
        }
        catch (const lang::Exception& e)
        {
            return std::string(e.getMessage().toString().c_str());
        }
        return std::string("taken");
    };
    // The NaN error stops the chunk, so createPolygon never runs and p gets no table.
    EXPECT_NE(std::string::npos,
              refusal("clearVertices() addVertex(0, 0) addVertex(0/0, 0) addVertex(1, 0) addVertex(0, 1) "
                      "createPolygon('p', '', 8, 2, 0, 1, 0.5, 0, 0, true, false, 0)")
                  .find("addVertex: argument 'x' must be a finite number, got nan"));
    EXPECT_EQ(nullptr, object("p"));
    // The list still holds (0, 0) from before the NaN; with (1, 0) and (0, 1) it makes a triangle
    // of area 0.5, mass 0.5 at density 1.
    eval("addVertex(1, 0) addVertex(0, 1) createPolygon('p', '', 8, 2, 0, 1, 1, 0, 0, true, false, 0)");
    EXPECT_NEAR(0.5f, body("p")->GetMass(), 1e-5);

    // 1e300 overflows a float to inf, which the entry reports.
    EXPECT_NE(std::string::npos, refusal("createBox('b', '', 0, 0, 1e300, 1, 1, 0, 0, true, false, 0)")
                                     .find("createBox: argument 'width' must be a finite number, got inf"));
    EXPECT_EQ("nil", eval("return tostring(objects.world.b)"));
    EXPECT_NE(std::string::npos,
              refusal("setLevelLimits(0/0, 0, 10, 0)").find("setLevelLimits: argument 'left' must be a finite number"));
    // Only p exists: the refused box and the refused limits made nothing.
    EXPECT_EQ(1, host->getScene().getWorld()->GetBodyCount());

    // The view's scales divide and multiply every drawn position.
    eval("setWorldScale(2) setPhysicsSimulationScale(3)");
    for (const char* script : {"setWorldScale(0/0)", "setWorldScale(1/0)", "setWorldScale(0)", "setWorldScale(-1)"})
        EXPECT_NE(std::string::npos, refusal(script).find("setWorldScale: argument 'scale' must ")) << script;
    for (const char* script : {"setPhysicsSimulationScale(0/0)", "setPhysicsSimulationScale(-1e300)"})
        EXPECT_NE(std::string::npos,
                  refusal(script).find("setPhysicsSimulationScale: argument 'scale' must be a finite number"))
            << script;
    // Each refusal left the scales as they were set just before the loops.
    EXPECT_EQ(2.0f, host->getView().getWorldScale());
    EXPECT_EQ(3.0f, host->getSimulationScale());
}

TEST_F(GameLuaPhysicsTest, APolygonSpriteThatIsMissingIsLogged)
{
    std::string log;
    // The sink gathers every line printed while the two bodies are made, and is unset right after.
    lang::setDebugSink([](void* context, const char* text) { *static_cast<std::string*>(context) += text; }, &log);
    eval("clearVertices() addVertex(0,0) addVertex(1,0) addVertex(0,1) "
         "createPolygon('p', 'GONE', 0, 0, 1, 1, 1, 0, 0, true, false, 0) "
         "createBox('b', 'GONE', 0, 0, 1, 1, 1, 0, 0, true, false, 0)");
    lang::setDebugSink(nullptr, nullptr);
    // The polygon's own line stays; the name is also reported once, for every kind of body.
    EXPECT_EQ(
        "No sprite sheet has a sprite named \"GONE\": the bodies given it are not drawn\nSprite not found: GONE\n",
        log);
}

TEST_F(GameLuaPhysicsTest, ANameCreatedAgainReplacesTheBodyAndItsJoints)
{
    // The rope is a physics joint from anchor to shot; the link is a timed one between the same
    // bodies.
    eval(R"(
        createBox("anchor", "", 0, 0, 1, 1, 0, 0, 0, true, false, 0)
        createCircle("shot", "", 3, 0, 0.5, 1, 0, 0, true, 0)
        createJoint({type = 1, name = "rope", end1 = "anchor", end2 = "shot"})
        createJoint({type = 5, name = "link", end1 = "anchor", end2 = "shot"}))");
    ASSERT_EQ(2, host->getScene().getWorld()->GetBodyCount());
    // Creating shot again removes the old body with its rope, so the body count stays 2.
    eval("createCircle('shot', '', 4, 0, 0.5, 1, 0, 0, true, 0)");
    EXPECT_EQ(2, host->getScene().getWorld()->GetBodyCount());
    EXPECT_EQ(0, host->getScene().getWorld()->GetJointCount());
    EXPECT_EQ(0, host->getScene().getJoints().size());
    EXPECT_EQ("nil", eval("return objects.joints.rope"));
    // The timed link names bodies, not a physics joint: it stays.
    EXPECT_EQ(1, host->getScene().getTimedLinks().size());
    EXPECT_EQ(4.0f, body("shot")->GetPosition().x);
    // Stepping touches only live records (a freed one would be read here).
    host->getScene().getWorld()->SetGravity(b2Vec2(0, 0));
    // A pending stored velocity on the new record is applied during the steps; with gravity off it
    // stays at 1.
    object("shot")->storedVelocity = b2Vec2(1, 0);
    object("shot")->velocityPending = true;
    steps(2);
    EXPECT_NEAR(1.0f, body("shot")->GetLinearVelocity().x, 1e-6);
}

// The scene's removal rules are its own (tests/common/physics); here the
// entry reaches them, the joints' mirrors go with their records and a timed
// link's delay is the one its mirror holds.
TEST_F(GameLuaPhysicsTest, RemoveObjectTakesTheJointMirrorsAndTimesTheLinkFromItsMirror)
{
    // a is an end of the weld, the fuse and back, so removing it drops those three mirrors and
    // leaves the hinge between c and d. The fuse's mirror is changed to 2.5 after creation.
    eval(R"(
        for _, name in ipairs({"a", "b", "c", "d"}) do createBox(name, "", 0, 0, 1, 1, 1, 0, 0, true, false, 0) end
        createCircle("shot", "", 3, 0, 0.5, 1, 0, 0, true, 0)
        createJoint({type = 2, name = "weld", end1 = "b", end2 = "a"})
        createJoint({type = 3, name = "hinge", end1 = "c", end2 = "d"})
        createJoint({type = 5, name = "fuse", end1 = "a", end2 = "c", destroyTimer = 2})
        createJoint({type = 5, name = "back", end1 = "d", end2 = "a"})
        objects.joints.fuse.destroyTimer = 2.5
        removeObject("a")
        removeObject("shot"))");
    EXPECT_EQ(nullptr, object("a"));
    EXPECT_EQ(nullptr, object("shot"));
    EXPECT_EQ("nil nil nil table",
              eval("return tostring(objects.joints.weld) .. ' ' .. tostring(objects.joints.fuse) "
                   ".. ' ' .. tostring(objects.joints.back) .. ' ' .. type(objects.joints.hinge)"));
    // c, the fuse's other end, starts its destroy timer with 2.5 from the mirror, not the 2 given
    // at creation.
    EXPECT_TRUE(object("c")->destroyTimerActive);
    EXPECT_FLOAT_EQ(2.5f, object("c")->destroyTimer);
    // The world's table entry stays for the scripts to clear.
    EXPECT_EQ("table", eval("return type(objects.world.a)"));
    // Removing d, an end of the hinge, drops the hinge's mirror too.
    eval("removeObject('d')");
    EXPECT_EQ("nil", eval("return tostring(objects.joints.hinge)"));
}

TEST_F(GameLuaPhysicsTest, MovingTurningAndQueries)
{
    eval("createBox('b', '', 1, 1, 2, 2, 1, 0, 0, true, false, 0)");
    eval("setPosition('b', 4, 5) setRotation('b', -math.pi / 2)");
    GameLua::RenderObjectData* b = object("b");
    EXPECT_EQ(b2Vec2(4, 5), b->body->GetPosition());
    // -pi / 2 is read back as 3 pi / 2 = 4.71239, the same direction.
    EXPECT_FLOAT_EQ(3 * math::HALF_PI, b->body->GetAngle());
    EXPECT_EQ("4 5 4.71239", eval("local t = objects.world.b return t.x .. ' ' .. t.y .. ' ' .. t.angle"));
    // Every stored snapshot holds the new pose too, not only the body.
    for (const GameLua::RenderObjectData::Snapshot& snapshot : b->snapshots)
    {
        EXPECT_EQ(4.0f, snapshot.x);
        EXPECT_EQ(5.0f, snapshot.y);
        EXPECT_FLOAT_EQ(3 * math::HALF_PI, snapshot.angle);
    }
    EXPECT_EQ("4.71239", eval("return getAngle('b')"));
    // Unknown names give 0, or (0, 0) for points, rather than an error.
    EXPECT_EQ("0", eval("return getAngle('nobody')"));
    // Turned by 3/2 pi, local x points along world -y (y grows downwards).
    eval("function rounded(x, y) return math.floor(x * 1000 + 0.5) / 1000 .. ' ' .. math.floor(y * 1000 + 0.5) / 1000 "
         "end");
    // Local (1, 0) turned by 3 pi / 2 is (0, -1); added to (4, 5) it gives (4, 4), and
    // getLocalPoint maps that back.
    EXPECT_EQ("4 4", eval("return rounded(getWorldPoint('b', 1, 0))"));
    EXPECT_EQ("1 0", eval("return rounded(getLocalPoint('b', 4, 4))"));
    EXPECT_EQ("0 0", eval("local x, y = getWorldPoint('nobody', 1, 0) return x .. ' ' .. y"));
    // A number as the name or a string as a coordinate raises a Lua error.
    EXPECT_THROW(eval("getWorldPoint(1, 1, 0)"), lua::LuaException);
    EXPECT_THROW(eval("getLocalPoint('b', '1', 0)"), lua::LuaException);
}

TEST_F(GameLuaPhysicsTest, Impulses)
{
    struct Case
    {
        const char* what;
        const char* call;
        float vx, w;
    };
    // A 2 x 2 box of mass 4: an impulse of 8 gives 2 units/s.
    const Case cases[] = {
        {"at the origin", "applyImpulse('b', 8, 0)", 2, 0},
        {"four arguments ignore the third number", "applyImpulse('b', 8, 0, 1)", 2, 0},
        {"at a point off the centre turns", "applyImpulse('b', 8, 0, 0, 1)", 2, -3},
        {"an unknown name", "applyImpulse('nobody', 8, 0)", 0, 0},
    };
    // Off centre at (0, 1), the impulse (8, 0) gives angular impulse 0 x 0 - 1 x 8 = -8; the box's
    // inertia 4 x (4 + 4) / 12 = 8/3 turns that into -3.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The box is created afresh each pass, replacing the last one and starting at rest.
        eval("createBox('b', '', 0, 0, 2, 2, 1, 0, 0, true, false, 0)");
        eval(c.call);
        EXPECT_FLOAT_EQ(c.vx, body("b")->GetLinearVelocity().x);
        EXPECT_FLOAT_EQ(c.w, body("b")->GetAngularVelocity());
    }
    // A number as the name, a string component or an explicit nil fifth argument each raise a Lua
    // error.
    EXPECT_THROW(eval("applyImpulse(3, 8, 0)"), lua::LuaException);
    EXPECT_THROW(eval("applyImpulse('b', 8, '0')"), lua::LuaException);
    EXPECT_THROW(eval("applyImpulse('b', 8, 0, 1, nil)"), lua::LuaException);
}

TEST_F(GameLuaPhysicsTest, VelocitiesSleepAndDamping)
{
    eval("createBox('b', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)");
    eval("setVelocity('b', 3, 4) setAngularVelocity('b', 2) setLinearDamping('b', 0.5)");
    b2Body* b = body("b");
    EXPECT_EQ(b2Vec2(3, 4), b->GetLinearVelocity());
    EXPECT_EQ(2.0f, b->GetAngularVelocity());
    EXPECT_EQ(0.5f, b->GetLinearDamping());
    // Putting the body to sleep also zeroes both velocities.
    eval("setSleeping('b', true)");
    EXPECT_FALSE(b->IsAwake());
    EXPECT_EQ(b2Vec2(0, 0), b->GetLinearVelocity());
    EXPECT_EQ(0.0f, b->GetAngularVelocity());
    eval("setSleeping('b', false)");
    EXPECT_TRUE(b->IsAwake());

    std::string log;
    lang::setDebugSink([](void* context, const char* text) { *static_cast<std::string*>(context) += text; }, &log);
    // Three entries get the same unknown name, so the once-only report shows whether later entries
    // repeat it.
    eval("setLinearDamping('nobody', 1) setVelocity('nobody', 1, 1) applyForceNative('nobody', 1, 1, 0, 0)");
    lang::setDebugSink(nullptr, nullptr);
    // The damping's own line stays; the name is also reported once, for every body entry.
    EXPECT_EQ("No body is named \"nobody\": setPosition and the other body entries do nothing for that name\n"
              "Body name : nobody",
              log);
}

TEST_F(GameLuaPhysicsTest, WorldSettings)
{
    eval("setWorldGravity(1, 2) setPhysicsSimulationScale(3) setTopLeft(4, 5) setEditing(true) "
         "setPhysicsEnabled(false) setLevelLimits(-7.9, 100, 12.5, -100)");
    EXPECT_EQ(b2Vec2(1, 2), host->getScene().getWorld()->GetGravity());
    EXPECT_EQ(3.0f, host->getSimulationScale());
    EXPECT_EQ(4.0f, host->getView().getTopLeftX());
    EXPECT_EQ(5.0f, host->getView().getTopLeftY());
    EXPECT_TRUE(host->isEditing());
    EXPECT_EQ("false", eval("return tostring(isPhysicsEnabled())"));
    eval("setPhysicsEnabled(true)");
    EXPECT_EQ("true", eval("return tostring(isPhysicsEnabled())"));

    // Limits -7 and 12: a body at x = 12.5 is outside, one at 11.5 inside.
    eval("setWorldGravity(0, 0) createBox('in', '', 11.5, 0, 1, 1, 1, 0, 0, true, false, 0) "
         "createBox('out', '', 12.5, 0, 1, 1, 1, 0, 0, true, false, 0)");
    // One step marks the body outside the limits as frozen in its table; the body inside has no
    // frozen key.
    steps(1);
    EXPECT_EQ("nil true",
              eval("return tostring(objects.world['in'].frozen) .. ' ' .. tostring(objects.world.out.frozen)"));

    // The scale is stored unclamped, the minimum comes from the scripts' field.
    eval("minWorldScale = 0.5 setWorldScale(0.25)");
    EXPECT_EQ(0.25f, host->getView().getWorldScale());
    EXPECT_EQ(0.5f, host->getView().getMinWorldScale());
    // Zoom and the zoom at the last wheel both follow the new scale.
    EXPECT_EQ(0.25f, host->getView().getZoom());
    EXPECT_EQ(0.25f, host->getView().getZoomAtLastWheel());
    eval("minWorldScale = nil setWorldScale(2)");
    // Without the scripts' minWorldScale, the minimum is 1.
    EXPECT_EQ(1.0f, host->getView().getMinWorldScale());
}

TEST_F(GameLuaPhysicsTest, ObjectParameters)
{
    eval("createBox('b', '', 0, 0, 1, 1, 1, 0, 0, true, false, 0)");
    GameLua::RenderObjectData* b = object("b");
    eval("setObjectParameter('b', 1.7, 1.9) setObjectParameter('b', 6, 1) setObjectParameter('b', 5, 0.5)");
    // The three calls leave the body drawn late and scaled, with every drawing scale at 0.5.
    EXPECT_TRUE(b->lateDrawn);
    EXPECT_TRUE(b->scaledDrawing);
    for (float scale : b->drawingScales)
        EXPECT_EQ(0.5f, scale);
    // Parameter 2 with value 0 makes the body static.
    eval("setObjectParameter('b', 1, 2) setObjectParameter('b', 2, 0)");
    EXPECT_FALSE(b->lateDrawn);
    EXPECT_EQ(b2_staticBody, b->body->GetType());
    // After these three calls the body is dynamic again; the call with the unknown name changes
    // nothing.
    eval("setObjectParameter('b', 2, -1) setObjectParameter('nobody', 2, 0) setObjectParameter('b', 3, 0)");
    EXPECT_EQ(b2_dynamicBody, b->body->GetType());
}

TEST_F(GameLuaPhysicsTest, SpritesSoundsAndTextures)
{
    sprites.add("RED");
    sprites.add("BLUE");
    eval("createBox('b', 'RED', 0, 0, 1, 1, 1, 0, 0, true, false, 0)");
    GameLua::RenderObjectData* b = object("b");
    EXPECT_EQ(sprites.getSprite("RED"), b->sprite.get());
    eval("setSprite('b', 'BLUE') setRollingSound('b', 'ROLL') setTexture('b', 'nosheet') setSprite('nobody', 'RED')");
    EXPECT_EQ(sprites.getSprite("BLUE"), b->sprite.get());
    // setSprite swaps the sprite, but spriteName keeps the name given at creation.
    EXPECT_EQ("RED", std::string(b->spriteName.c_str()));
    EXPECT_TRUE(b->hasRollingSound);
    EXPECT_EQ("ROLL", std::string(b->rollingSound.c_str()));
    // An unknown sheet leaves no masked texture.
    EXPECT_EQ(nullptr, b->maskedTexture.get());
    eval("setSprite('b', 'GONE') setRollingSound('b', '')");
    // A missing sprite name clears the sprite; an empty sound name turns the rolling sound off.
    EXPECT_EQ(nullptr, b->sprite.get());
    EXPECT_FALSE(b->hasRollingSound);
}

// Semi-implicit steps from rest under gravity g with linear damping d:
// v += h g, then v *= clamp(1 - h d, 0, 1); y += h v.
TEST_F(GameLuaPhysicsTest, AFallFollowsTheStepRule)
{
    // With no damping, the first step gives v = 20 / 30 = 0.667 and y = 0.0222. Damping 3 scales v
    // by 1 - 0.1 = 0.9 each step; damping 45 gives 1 - 1.5 = -0.5, clamped to 0, so the ball never
    // moves.
    const float h = 1.0f / 30.0f;
    struct Case
    {
        float damping;
        int count;
    };
    const Case cases[] = {{0, 10}, {0, 45}, {3, 20}, {45, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.damping);
        // Each pass creates ball afresh at the origin, replacing the last one.
        eval("createCircle('ball', '', 0, 0, 0.5, 1, 0, 0, false, 0) setLinearDamping('ball', " +
             std::to_string(c.damping) + ")");
        steps(c.count);
        double v = 0, y = 0;
        for (int i = 0; i < c.count; ++i)
        {
            v = (v + h * 20.0) * std::min(1.0, std::max(0.0, 1.0 - h * c.damping));
            y += h * v;
        }
        // The tolerance grows with the value: 1e-4 times one plus it.
        EXPECT_NEAR(v, body("ball")->GetLinearVelocity().y, 1e-4 * (1 + v));
        EXPECT_NEAR(y, body("ball")->GetPosition().y, 1e-4 * (1 + y));
    }
}

// The scene's rules of sleep, type changes, the translation limit, the
// changes asked for inside a step and a failing scorer are tested on the
// bare scene (tests/common/physics); here each entry reaches them and the
// tables show it.
TEST_F(GameLuaPhysicsTest, TheEntriesReachTheSceneAndTheTablesShowIt)
{
    struct Case
    {
        const char* what;
        const char* script;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"setMaxTranslation", "setMaxTranslation(10) setVelocity('a', 150, 0) setPosition('a', -20, 0)",
         [&]
         {
             // One step at 150 units/s for 1/30 s moves 5, under the cap of 10: -20 + 5 = -15.
             steps(1);
             EXPECT_EQ(10.0f, host->getScene().getMaxTranslation());
             EXPECT_NEAR(-15.0f, body("a")->GetPosition().x, 1e-5);
         }},
        {"the tables say which bodies sleep",
         "for _, name in ipairs({'a', 'b', 'c', 'd'}) do removeObject(name) end "
         "createBox('ground', '', 0, 10, 20, 1, 0, 1, 0, true, false, 0) "
         "createBox('box', '', 0, 9, 1, 1, 1, 1, 0, true, false, 0) setWorldGravity(0, 20)",
         [&]
         {
             // After one step the falling box is still awake.
             steps(1);
             EXPECT_EQ("false true",
                       eval("return tostring(objects.world.box.sleeping) .. ' ' .. tostring(hasAwakeObjects)"));
             // After 92 more steps, the resting box and the static ground both read as sleeping
             // and hasAwakeObjects turns false.
             steps(92);
             EXPECT_EQ("true true false",
                       eval("return tostring(objects.world.box.sleeping) .. ' ' .. "
                            "tostring(objects.world.ground.sleeping) .. ' ' .. tostring(hasAwakeObjects)"));
         }},
        {"inside a step the body entries wait and the tables show them after it",
         "function blockCollision() blockCollision = function() end seen = type(objects.world.b) "
         "setPosition('c', 12, 3) setRotation('c', 1) removeObject('b') setObjectParameter('d', 2, 0) "
         "after = objects.world.c.x end",
         [&]
         {
             // blockCollision replaces itself, so its body runs only at the first contact. Inside
             // the step b's table was still there and c's x still read 0; the moves, the removal
             // and the type change show only after the step.
             steps(1);
             EXPECT_EQ("table 0", eval("return seen .. ' ' .. after"));
             EXPECT_EQ(nullptr, object("b"));
             EXPECT_EQ("12 3 1", eval("local t = objects.world.c return t.x .. ' ' .. t.y .. ' ' .. t.angle"));
             EXPECT_EQ(b2_staticBody, body("d")->GetType());
         }},
        {"inside a step creating fails with the scene's refusal",
         "function blockCollision() blockCollision = function() end "
         "createCircle('x', '', 0, 0, 1, 1, 0, 0, false, 0) end",
         [&]
         {
             // The refusal is raised inside the step and reaches the caller of steps.
             try
             {
                 steps(1);
                 ADD_FAILURE() << "created during the step";
             }
             catch (const lang::Throwable& e)
             {
                 EXPECT_NE(std::string::npos,
                           std::string(e.getMessage().toString().c_str())
                               .find("createCircle: cannot create \"x\" while the physics world steps; create it "
                                     "after the step"));
             }
             EXPECT_EQ(nullptr, object("x"));
         }},
        {"a failing collision function reaches the caller",
         "function blockCollision() blockCollision = function() end error('broken script') end",
         [&]
         {
             // The failed step does not leave the scene marked as stepping, so creating works
             // again.
             EXPECT_THROW(steps(1), lua::LuaException);
             EXPECT_FALSE(host->getScene().isStepping());
             eval("createBox('e', '', 40, 0, 1, 1, 1, 0, 0, true, false, 0)");
             EXPECT_NE(nullptr, object("e"));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a new app, so no case sees another's bodies or functions; the
        // pairs a to d meet in the first step and call blockCollision there.
        app.reset();
        start();
        eval(PHYSICS_GAMELOGIC);
        host->setPhysicsEnabled(true);
        bindLevel();
        eval(TWO_COLLIDING_PAIRS);
        eval(c.script);
        c.check();
    }
}

} // namespace
} // namespace test
