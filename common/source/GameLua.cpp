// The script host's life: construction with the API and the player's files,
// the frame update with the fixed physics steps, activation and the
// platform's callbacks, and the exit save.
#include "GameLua.h"

#include "GameApp.h"
#include "GameLuaApi.h"
#include "JointData.h"
#include "MaskedImage.h"
#include "Particles.h"
#include "RenderObjectData.h"
#include "ThemeLayer.h"

#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <gr/Context.h>
#include <lang/Format.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/LuaException.h>
#include <pf/DeviceID.h>

#include <climits>
#include <cmath>
#include <exception>

namespace
{

// Used only to unwrap snapshot angles: std::atan2 gives angles in [-PI, PI], so two snapshots on
// either side of that seam can be almost 2*PI apart while the body turned only a little.
const float PI = 3.14159265f;

} // namespace

// The level limits start at INT_MIN and INT_MAX, so until setLevelLimits runs no body is frozen
// for its x position; only its y can freeze it. Every table member is built on the same state that
// LuaObject wraps.
GameLua::GameLua(lua::LuaState* state, GameApp* app, game::Resources* resources, gr::Context* context) :
    LuaObject(state), m_context(context), m_app(app), m_resources(resources), m_keyPressed(state), m_keyReleased(state),
    m_keyHold(state), m_cursor(state), m_multitouchSweep(state), m_multitouchZoom(state), m_objectsTable(state),
    m_worldTable(state), m_deadBlocksTable(state), m_blockTableCopy(state), m_clippedText(state),
    m_levelLimitLeft(INT_MIN), m_levelLimitRight(INT_MAX), m_webView(state),
    m_latestVersion(std::make_shared<BackgroundResult>()), m_updateCheck(std::make_shared<UpdateCheckResult>())
{
    m_saveFileKey = framework::gameConfig().saveFileKey;

    // The main API is registered before any global is set here. The late rows wait until the end
    // of the constructor, after the platform objects exist.
    createSceneObjects();
    registerApi(false);

    {
        // The Ptr is scoped so that the device object is released as soon as its ID has been
        // copied into the "uniqueDeviceId" global.
        lang::Ptr<pf::DeviceID> device = new pf::DeviceID;
        setString("uniqueDeviceId", device->getID());
    }
    // These are only the starting values. update rewrites both every frame, so scripts see a
    // resized surface on the next frame.
    setNumber("screenWidth", static_cast<float>(m_context->getWidth()));
    setNumber("screenHeight", static_cast<float>(m_context->getHeight()));

    // The host keeps its own handles to these tables, so it can fill them from native code while
    // scripts read them under these global names. For example, writeTouches reads m_cursor back.
    setTable("keyPressed", &m_keyPressed);
    setTable("keyReleased", &m_keyReleased);
    setTable("keyHold", &m_keyHold);
    setTable("cursor", &m_cursor);
    setTable("multitouchSweep", &m_multitouchSweep);
    setTable("multitouchZoom", &m_multitouchZoom);
    setTable("clippedText", &m_clippedText);
    setTable("objects", &m_objectsTable);
    // A negative cooling time is the starting value the scripts find in multitouchZoom before any
    // pinch has been handled.
    m_multitouchZoom.setNumber("zoomCoolingTime", -1.0f);

    // Gravity points along +y. writeBack freezes bodies whose y goes past 20, in the same
    // direction.
    m_world.reset(new b2World(b2Vec2(0, 20)));
    m_world->SetAllowSleeping(true);
    // The host is the contact listener and filter, so its callbacks run inside m_world->Step. A
    // failure there is handed back through m_callbackError and reported by stepWorld.
    m_world->SetContactListener(this);
    m_world->SetContactFilter(this);

    m_captureRequested = false;
    m_captureFileName = "";

    // "nuked" starts empty on every run. The other three tables come from the app data files. Only
    // "settings" and "bi_data" are written back by the destructor; "highscores" is not saved
    // there.
    lua::LuaTable nuked(getState());
    setTable("nuked", &nuked);
    lua::LuaTable highscores = loadAppDataTable("highscores.lua");
    setTable("highscores", &highscores);
    lua::LuaTable settings = loadAppDataTable("settings.lua");
    setTable("settings", &settings);
    lua::LuaTable biData = loadAppDataTable("bi_data.lua");
    setTable("bi_data", &biData);

    setBoolean("QSIDEnabled", false);

    m_videoPlayer = new pf::VideoPlayer;
    m_appSettings = new pf::AppSettings;
    m_localNotifications = new pf::LocalNotifications;
    // Removing the listener before adding it keeps the host from being registered twice with the
    // notification object.
    m_localNotifications->removeListener(this);
    m_localNotifications->addListener(this);

    registerApi(true);
}

// The listener is removed first, so no notification reaches a host that is being torn down. Each
// exit step catches and only logs its own failure, so that nothing leaves the destructor and a
// failed playtime call or save does not stop the next save. m_objects owns the records and deletes
// them. m_projectileList holds the same pointers, so it is only cleared. The world goes last.
GameLua::~GameLua()
{
    m_localNotifications->removeListener(this);
    try
    {
        call("calculatePlaytime");
    }
    catch (const lang::Throwable& e)
    {
        lang::debugPrint("calculatePlaytime failed: %s\n", e.getMessage().toString().c_str());
    }
    catch (const std::exception& e)
    {
        lang::debugPrint("calculatePlaytime failed: %s\n", e.what());
    }
    saveOnExit("settings.lua", "settings");
    saveOnExit("bi_data.lua", "bi_data");

    for (lang::Hashtable<lang::String, RenderObjectData*>::Iterator it(m_objects); it.next();)
        delete it.value();
    m_objects.clear();
    m_projectileList.clear();
    m_world.reset();
}

// Each row's bind receives the host and the row's own name. Most rows register a member under that
// name, but a row may do anything with the host, such as setting a plain value.
void GameLua::registerApi(bool late)
{
    int count = 0;
    const GameLuaApiEntry* rows = late ? gameLuaLateApi(&count) : gameLuaApi(&count);
    for (int i = 0; i < count; ++i)
        rows[i].bind(*this, rows[i].name);
}

// This is only called from the destructor. Any failure to read the field or write the file is
// printed and swallowed, so one table's failure cannot stop the next table being saved.
void GameLua::saveOnExit(const char* file, const char* field)
{
    try
    {
        lua::LuaTable table = getTable(field);
        saveTable(file, table, true);
    }
    catch (const lang::Throwable& e)
    {
        lang::debugPrint("Saving %s failed: %s\n", file, e.getMessage().toString().c_str());
    }
    catch (const std::exception& e)
    {
        lang::debugPrint("Saving %s failed: %s\n", file, e.what());
    }
}

// Pause and resume are dropped until m_scriptsReady is set, so no script function is called before
// the scripts have started.
void GameLua::activate(bool active)
{
    if (!m_scriptsReady)
        return;
    call(active ? "gameResumed" : "gamePaused");
}

// With no callback name set by the scripts, a notification is ignored.
void GameLua::onNotification(const lang::String& id)
{
    if (!m_notificationCallback.isEmpty())
        call(m_notificationCallback.c_str(), id);
}

// After a video, the OS object (when there is one) is activated again and audio is switched back
// on through the application.
void GameLua::onVideoFinished()
{
    if (m_app->getOS())
        m_app->getOS()->activate();
    m_app->setAudioActive(true);
}

void GameLua::setLevelLimits(int left, int right)
{
    m_levelLimitLeft = left;
    m_levelLimitRight = right;
}

// A name maps to one record. Adding under a name already in use destroys the old record first.
// Projectiles are also listed in m_projectileList, which stepPhysics walks every step.
void GameLua::addObject(const lang::String& name, RenderObjectData* record)
{
    RenderObjectData** existing = m_objects.find(name);
    if (existing)
        destroyObject(name, *existing);
    m_objects[name] = record;
    if (record->isProjectile)
        m_projectileList.add(record);
}

// Returns nullptr for an unknown name, so callers must check the result.
GameLua::RenderObjectData* GameLua::findObject(const lang::String& name)
{
    RenderObjectData** found = m_objects.find(name);
    return found ? *found : nullptr;
}

void GameLua::stepWorld()
{
    // The slot is cleared so that only a failure recorded during this step is reported. It is
    // cleared again after the copy, so the next step starts clean. Step uses 10 velocity and 10
    // position iterations.
    m_callbackError = nullptr;
    prepareJointsForStep();
    m_world->Step(STEP, 10, 10);
    std::exception_ptr error = m_callbackError;
    m_callbackError = nullptr;
    // What the scripts asked for inside the step happens now, also after a
    // failure there; the callback's failure is the one reported.
    try
    {
        runAfterStepChanges();
    }
    catch (...)
    {
        if (!error)
            throw;
    }
    if (error)
        std::rethrow_exception(error);
}

// The order matters. Screen size, zoom and touches are written before the scripts run. Physics is
// stepped, and positions are written back, before the scripts' "update", which receives dt for
// both arguments. Particles advance after the scripts.
void GameLua::update(float dt)
{
    restartAudio();
    m_localNotifications->update();

    setNumber("screenWidth", static_cast<float>(m_context->getWidth()));
    setNumber("screenHeight", static_cast<float>(m_context->getHeight()));
    writeZoomLevel();
    // This is reset every frame, so any drawing of menu particles counts only for the frame that
    // made it.
    m_menuParticlesDrawn = false;
    writeTouches();

    m_elapsedTime += dt;
    if (m_physicsEnabled)
    {
        stepPhysics(dt);
        // This clears forces once more after the last fixed step, then lets the scripts drop their
        // per-frame force functions. The blend and write-back follow, so scripts see interpolated
        // positions.
        m_world->ClearForces();
        call("clearLuaForceFunctions");
        interpolate(dt);
        writeBack();
        writeJointAnchors();
    }
    playRollingSounds();

    deliverBackgroundResults();
    call("update", dt, dt);
    updateParticles(dt);
}

// The script's zoomLevel moves by half the gap between the view's zoom and its zoom at the last
// wheel event. For example, zoom 3 against 1 adds 1. This is added again on every update while the
// two still differ.
void GameLua::writeZoomLevel()
{
    float zoom = m_app->getZoom();
    float saved = m_app->getZoomAtLastWheel();
    if (zoom != saved)
        setNumber("zoomLevel", getNumber("zoomLevel") + (zoom - saved) * 0.5f);
}

// A new table is built each frame, keyed by touch id as a decimal string, so id 7 is read as
// touches["7"]. With no touches but the left button held, the cursor becomes touch "1" and the
// count is 1. Otherwise the count is the number of touches, possibly 0.
void GameLua::writeTouches()
{
    lua::LuaTable touches(getState());
    int count = 0;
    const lang::Array<framework::App::TouchPoint>& active = m_app->getTouches();
    for (const framework::App::TouchPoint& touch : active)
    {
        lua::LuaTable point(getState());
        point.setNumber("x", static_cast<float>(touch.x));
        point.setNumber("y", static_cast<float>(touch.y));
        touches.setTable(lang::Format("{0,d}", touch.id).toString(), &point);
        ++count;
    }
    if (active.isEmpty() && m_app->isKeyHeld(framework::App::KEY_LBUTTON))
    {
        lua::LuaTable point(getState());
        point.setNumber("x", m_cursor.getNumber("x"));
        point.setNumber("y", m_cursor.getNumber("y"));
        touches.setTable("1", &point);
        count = 1;
    }
    setTable("touches", &touches);
    setNumber("touchcount", static_cast<float>(count));
}

// This is a fixed-step accumulator. For example, with 2.5 steps' worth accumulated, two steps run
// and half a step remains for interpolate. Each step applies script forces, steps the world,
// clears forces and removes blocks. It then applies the projectile velocities stored meanwhile. A
// failure thrown by a step ends the loop and propagates.
void GameLua::stepPhysics(float dt)
{
    m_stepAccumulator += dt;
    while (m_stepAccumulator >= STEP)
    {
        call("applyForcesAtPhysicsStep");
        // Taken before the step, so that a callback failing inside it still counts the step as run.
        m_stepAccumulator -= STEP;
        stepWorld();
        m_world->ClearForces();
        call("removeBlocks");
        for (RenderObjectData* projectile : m_projectileList)
        {
            // A stored velocity is applied only after the step and block removal. On a static body
            // it is dropped, but the flag is still cleared so it is not tried again.
            if (!projectile->velocityPending)
                continue;
            if (projectile->body->GetType() != b2_staticBody)
                projectile->body->SetLinearVelocity(projectile->storedVelocity);
            projectile->velocityPending = false;
        }
        // Snapshots are taken only after a step that leaves at most SNAPSHOT_BOUND in the
        // accumulator. Steps run ahead of that point move bodies without recording them.
        if (m_stepAccumulator <= SNAPSHOT_BOUND)
            takeSnapshots();
    }
}

// Flipping the index makes snapshots[m_snapshotIndex] the newest and the other slot the one
// before. Sleeping bodies are skipped and keep whatever their slots held. Projectiles with nonzero
// mass are made bullets, which turns on Box2D's continuous collision for them.
void GameLua::takeSnapshots()
{
    m_snapshotIndex = 1 - m_snapshotIndex;
    for (lang::Hashtable<lang::String, RenderObjectData*>::Iterator it(m_objects); it.next();)
    {
        RenderObjectData* object = it.value();
        b2Body* body = object->body;
        if (!body->IsAwake())
            continue;
        const b2Transform& transform = body->GetTransform();
        RenderObjectData::Snapshot& snapshot = object->snapshots[m_snapshotIndex];
        snapshot.x = transform.p.x;
        snapshot.y = transform.p.y;
        snapshot.angle = std::atan2(transform.q.s, transform.q.c);
        if (object->isProjectile && body->GetMass() != 0)
            body->SetBullet(true);
    }
}

// alpha is the leftover fraction of a step, so drawn positions lie between the last two snapshots.
// For example, x of 2 then 4 with alpha 0.25 gives 2.5. Angles are unwrapped first: for 3.0 then
// -3.0, the gap is at least PI, so the older angle becomes about -3.28, and alpha 0.5 yields about
// -3.14 instead of 0.
void GameLua::interpolate(float dt)
{
    float alpha = m_stepAccumulator / STEP;
    for (lang::Hashtable<lang::String, RenderObjectData*>::Iterator it(m_objects); it.next();)
    {
        RenderObjectData* object = it.value();
        if (object->body->IsAwake())
        {
            const RenderObjectData::Snapshot& older = object->snapshots[1 - m_snapshotIndex];
            const RenderObjectData::Snapshot& newer = object->snapshots[m_snapshotIndex];
            object->x = (1 - alpha) * older.x + alpha * newer.x;
            object->y = (1 - alpha) * older.y + alpha * newer.y;
            float olderAngle = older.angle;
            if (std::fabs(newer.angle - olderAngle) >= PI)
                olderAngle += newer.angle > olderAngle ? 2 * PI : -2 * PI;
            object->angle = (1 - alpha) * olderAngle + alpha * newer.angle;
        }
        // The destroy timer counts down in frame time, and only while physics is enabled, since
        // update calls this only then. On expiry it zeroes the world entry's "strength", when
        // there is one, and lists the object's table in the dead-blocks table. The flag is then
        // cleared so this happens once. The record itself stays in m_objects.
        if (object->destroyTimerActive)
        {
            object->destroyTimer -= dt;
            if (object->destroyTimer <= 0)
            {
                lang::String name = it.key();
                if (m_worldTable.hasReference() && m_worldTable.isTable(name))
                    m_worldTable.getTable(name).setNumber("strength", 0);
                if (m_deadBlocksTable.hasReference())
                    m_deadBlocksTable.setTable(name, &object->table);
                object->destroyTimerActive = false;
            }
        }
    }
}

// Position is written while a body is awake and once more on the frame after it falls asleep, so
// its resting place reaches the scripts. Angle and "sleeping" are written for every object on
// every frame. The angle is the body's own, not the blended one. The three flags summarise the
// whole set of objects for the scripts.
void GameLua::writeBack()
{
    m_rollingVolumes.clear();
    bool awakeObjects = false;
    bool movingObjects = false;
    bool movingAboveTolerance = false;
    for (lang::Hashtable<lang::String, RenderObjectData*>::Iterator it(m_objects); it.next();)
    {
        RenderObjectData* object = it.value();
        b2Body* body = object->body;
        lua::LuaTable& table = object->table;
        bool awake = body->IsAwake();
        if (awake || object->wasAwake)
        {
            awakeObjects = true;
            table.setNumber("x", object->x);
            table.setNumber("y", object->y);
            // Only bodies with mass freeze. With the default limits, only y beyond 20 freezes
            // them.
            if (body->GetMass() > 0 &&
                (object->y > 20 || object->x < m_levelLimitLeft || object->x > m_levelLimitRight))
                table.setBoolean("frozen", true);
            b2Vec2 v = body->GetLinearVelocity();
            float w = body->GetAngularVelocity();
            bool jointless = body->GetJointList() == nullptr;
            // The squared-speed thresholds are 0.0005 (a speed of about 0.022) for the tolerance
            // flag and 9 (a speed of 3) for the moving flag. Projectiles never count toward the
            // tolerance flag.
            float speedSquared = v.x * v.x + v.y * v.y;
            if (speedSquared > 0.0005f && !object->isProjectile && jointless)
                movingAboveTolerance = true;
            // The signed angular velocity: a body turning one way counts, the other way not.
            if (speedSquared > 9 || (w > 0.1f && jointless))
                movingObjects = true;
            if (object->isProjectile)
            {
                table.setNumber("xVel", v.x);
                table.setNumber("yVel", v.y);
            }
            else if (object->hasRollingSound)
            {
                // The volume is capped at 1. For example, mass 2, angular speed 10 and radius 5
                // give 100/400 = 0.25. Objects sharing a rolling sound keep only the loudest
                // volume.
                float volume = std::fmin(1.0f, body->GetMass() * std::fabs(w) * object->radius / 400.0f);
                float& loudest = m_rollingVolumes[object->rollingSound];
                if (volume > loudest)
                    loudest = volume;
            }
        }
        object->wasAwake = awake;
        table.setNumber("angle", body->GetAngle());
        table.setBoolean("sleeping", !awake);
    }
    setBoolean("hasMovingObjects", movingObjects);
    setBoolean("hasAwakeObjects", awakeObjects);
    setBoolean("hasMovingObjectsAboveTolerance", movingAboveTolerance);
}

// The result objects are shared through shared_ptr with work done elsewhere. Each script callback
// runs only when take reports a result, so a frame without news calls nothing.
void GameLua::deliverBackgroundResults()
{
    if (m_latestVersion->take())
        call("latestVersionNumberReceived", m_latestVersion->first, m_latestVersion->second);
    deliverInstalledGames();
    bool updateAvailable = false;
    if (m_updateCheck->take(updateAvailable))
        call("updateAvailable", updateAvailable);
}
