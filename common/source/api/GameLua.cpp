// The script host's life: construction with its parts, the API and the
// player's files; the frame contract with the application; the frame update
// with the fixed physics steps, the write-back into the Lua tables, the
// rolling sounds and the particles; the scene's callbacks; activation, the
// platform's callbacks and the exit save. The entries live in the wrap files
// of their parts (GameLua.h lists them).
#include "GameLua.h"

#include "DebugConsole.h"
#include "GameLuaApi.h"
#include "LuaParticles.h"
#include "RenderObjectData.h"
#include "physics/PhysicsScene.h"
#include "scene/FlightTrails.h"
#include "scene/MaskedImage.h"
#include "scene/Particles.h"
#include "scene/SceneRenderer.h"
#include "scene/SceneThemes.h"
#include "services/AbsentServices.h"
#include "services/InstalledGames.h"
#include "services/Notifications.h"
#include "services/OSServices.h"
#include "services/UpdateCheck.h"

#include <audio/common/AudioOutput.h>
#include <framework/AppConfig.h>
#include <framework/OSInterface.h>
#include <game/Resources.h>
#include <gr/Context.h>
#include <gr/RenderState.h>
#include <lang/Format.h>
#include <lang/catchFailures.h>
#include <lang/debugPrint.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/RawFieldWriter.h>
#include <pf/DeviceID.h>

#include <string>

namespace
{

// Pushes the table a handle holds; a handle without one fails as the
// handle's own writes do.
void pushHeldTable(lua_State* lua, const lua::LuaTable& table)
{
    // Checked before anything is pushed, so a failure leaves the stack as it was; the table is
    // then fetched from the registry by the handle's reference.
    if (!table.hasReference())
        throw lua::LuaException(lang::Format("Table handle holds no table"));
    lua_rawgeti(lua, LUA_REGISTRYINDEX, table.getReference());
}

// The fields the frame's write-back sets in the body tables, by name for
// the raw field writer, which finds each key once for the whole write-back
// and writes a field the table has in place: per field, pushing the key and
// the value and a raw set's general look-up cost several times the write.
class BodyFieldWriter : public lua::RawFieldWriter
{
public:
    // The order must match KEYS index by index; KEY_COUNT stays last, since it sizes KEYS and is
    // passed to the writer.
    enum Key
    {
        X,
        Y,
        FROZEN,
        X_VELOCITY,
        Y_VELOCITY,
        ANGLE,
        SLEEPING,
        KEY_COUNT
    };

    explicit BodyFieldWriter(lua_State* lua) : lua::RawFieldWriter(lua, KEYS, KEY_COUNT) {}

private:
    static constexpr const char* KEYS[KEY_COUNT] = {"x", "y", "frozen", "xVel", "yVel", "angle", "sleeping"};
};

// Rolling sounds play looped on their own track.
const int ROLLING_TRACK = 2;

// One key table and its flags by key index; the host has three.
const int KEY_TABLE_COUNT = 3;
// Holds references only, so an instance must not outlive the table and flag array it names; flags
// has one entry per key index up to framework::App::KEY_COUNT.
struct KeyTableFlags
{
    const lua::LuaTable& table;
    const bool* flags;
};

// Sets every key's name to its flag in each table. The names come as Lua
// strings from names (by key index + 1): pushed as C strings, each name
// would be hashed and looked up in Lua's string table for every table every
// frame, about a fifth of a level's frame. The writes are the table handle's
// raw writes (LuaTable::setBoolean), in the same order: key by key, the
// tables in turn.
void writeKeyTables(lua_State* lua, const lua::LuaTable& names, const KeyTableFlags (&tables)[KEY_TABLE_COUNT])
{
    lua::StackGuard guard(lua);
    // Seven slots at most: the names table, three key tables and, per write, the name, its copy
    // and the flag.
    lua::LuaState::ensureStack(lua, KEY_TABLE_COUNT + 4);
    pushHeldTable(lua, names);
    int namesIndex = lua_gettop(lua);
    for (const KeyTableFlags& table : tables)
        pushHeldTable(lua, table.table);
    for (int key = 0; key < framework::App::KEY_COUNT; ++key)
    {
        // Key index k reads names[k + 1], as the constructor filled it; e.g. key 1 reads names[2],
        // which holds "A".
        lua_rawgeti(lua, namesIndex, key + 1);
        for (int t = 0; t < KEY_TABLE_COUNT; ++t)
        {
            // lua_rawset pops key and value, so the name is copied for each table and popped once
            // after all three.
            lua_pushvalue(lua, -1);
            lua_pushboolean(lua, tables[t].flags[key]);
            lua_rawset(lua, namesIndex + 1 + t);
        }
        lua_pop(lua, 1);
    }
}

} // namespace

// Taken from PhysicsScene, so the host's step and bound are always the scene's own.
const float GameLua::STEP = PhysicsScene::STEP;
const float GameLua::SNAPSHOT_BOUND = PhysicsScene::SNAPSHOT_BOUND;

// clang-format off
const char* const GameLua::keyNames[framework::App::KEY_COUNT] = {
    "NONE",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "PAGEDOWN", "PAGEUP", "HOME", "END", "INSERT", "DELETE", "RETURN", "SHIFT", "CONTROL", "TAB", "SPACE",
    "BACKSPACE", "PAUSE", "ESCAPE",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "LEFT", "RIGHT", "UP", "DOWN", "LBUTTON", "MBUTTON", "RBUTTON",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "MULTIPLY", "ADD", "SUBTRACT", "DIVIDE", "LEFTSOFT", "RIGHTSOFT", "MIDDLE", "ASTERISK", "HASH", "CLEAR",
    "EDIT", "SEND", "VOLUME_UP", "VOLUME_DOWN", "KEY_GAMING_A", "KEY_GAMING_B", "KEY_BACK", "KEY_MENU",
    "KEY_ALT", "DASH", "KEY_ZOOM",
};
// clang-format on

GameLua::GameLua(lua::LuaState* state, const Environment& environment, game::Resources* resources,
                 gr::Context* context) :
    LuaObject(state),
    m_context(context), m_resources(resources), m_playerFiles(framework::gameConfig().saveFileKey),
    m_dataFiles(framework::gameConfig().resourceFileKey), m_keyPressed(state), m_keyReleased(state), m_keyHold(state),
    m_keyNameStrings(state), m_cursor(state), m_multitouchSweep(state), m_multitouchZoom(state), m_objectsTable(state),
    m_worldTable(state), m_deadBlocksTable(state), m_blockTableCopy(state), m_clippedText(state), m_webView(state)
{
    // The parts exist before any API row is bound; the rows from lateRow on are bound only at the
    // end, after every table and field below is set.
    createParts(environment);
    registerApi(false);

    {
        // The DeviceID object lives only in this block, long enough to read its id.
        lang::Ptr<pf::DeviceID> device = new pf::DeviceID;
        setString("uniqueDeviceId", device->getID());
    }
    setNumber("screenWidth", static_cast<float>(m_context->getWidth()));
    setNumber("screenHeight", static_cast<float>(m_context->getHeight()));

    // Names go in at i + 1, so the Lua sequence starts at 1 as writeKeyTables reads it.
    for (int i = 0; i < framework::App::KEY_COUNT; ++i)
        m_keyNameStrings.setString(i + 1, keyNames[i]);
    setTable("keyPressed", &m_keyPressed);
    setTable("keyReleased", &m_keyReleased);
    setTable("keyHold", &m_keyHold);
    setTable("cursor", &m_cursor);
    setTable("multitouchSweep", &m_multitouchSweep);
    setTable("multitouchZoom", &m_multitouchZoom);
    setTable("clippedText", &m_clippedText);
    setTable("objects", &m_objectsTable);
    m_multitouchZoom.setNumber("zoomCoolingTime", -1.0f);

    // nuked starts as an empty table; highscores, settings and bi_data are loaded by file name.
    lua::LuaTable nuked(getState());
    setTable("nuked", &nuked);
    lua::LuaTable highscores = loadAppDataTable("highscores.lua");
    setTable("highscores", &highscores);
    lua::LuaTable settings = loadAppDataTable("settings.lua");
    setTable("settings", &settings);
    lua::LuaTable biData = loadAppDataTable("bi_data.lua");
    setTable("bi_data", &biData);

    setBoolean("QSIDEnabled", false);

    registerApi(true);
}

GameLua::~GameLua()
{
    // calculatePlaytime and both saves are each wrapped, so a failure is logged and the rest of
    // the teardown still runs; highscores is not saved here.
    lang::catchFailures([this] { call("calculatePlaytime"); },
                        [](const char* message) { lang::debugPrint("calculatePlaytime failed: %s\n", message); });
    saveOnExit("settings.lua", "settings");
    saveOnExit("bi_data.lua", "bi_data");

    // The scene, built with this object for both of its arguments, is released here while every
    // other member still exists.
    m_scene.reset();
}

void GameLua::createParts(const Environment& environment)
{
    m_osServices.reset(new OSServices(environment.os, environment.dataPath));
    m_updateCheck.reset(new UpdateCheck);
    m_installedGames.reset(new InstalledGames);
    // Notifications reach the scripts only through onNotification.
    m_notifications.reset(new Notifications([this](const lang::String& id) { onNotification(id); }));
    m_absentServices.reset(new AbsentServices(
        [this]
        {
            // The OS is activated at once, and the next takeRequests reports activateAudio.
            m_osServices->os().activate();
            m_requests.activateAudio = true;
        }));
    // This object is the console's host table, so its text lands in this table's DebugConsole
    // entry.
    m_debugConsole.reset(new DebugConsole(this));
    m_scene.reset(new PhysicsScene(this, this));

    // Only the masked image's failure is rewritten, into effectFailure's message with the shader
    // path and game folder; the other parts' failures pass through as they are.
    try
    {
        m_maskedImage = new MaskedImage(m_context);
    }
    catch (const lang::Throwable& e)
    {
        throw effectFailure(e, m_context, environment.gameFolder);
    }
    m_luaParticles.reset(new LuaParticles(this, m_resources, &m_view));
    // m_particles points into m_luaParticles and stays valid only while that part lives; the
    // renderer below gets the same pointer.
    m_particles = &m_luaParticles->getParticles();
    m_themes.reset(new SceneThemes(m_context, m_resources, &m_view));
    m_trails.reset(new FlightTrails);
    m_renderer.reset(
        new SceneRenderer(m_context, m_resources, &m_view, m_maskedImage.get(), m_trails.get(), m_particles));
}

framework::OSInterface& GameLua::getOS() const
{
    return m_osServices->os();
}

void GameLua::registerApi(bool late)
{
    const GameLuaApiTable& api = gameLuaApi();
    // late picks one part of the table: rows from 0 up to lateRow when false, from lateRow up to
    // count when true; e.g. with lateRow 10 and count 25, the first call binds 0 to 9 and the
    // second 10 to 24.
    for (int i = late ? api.lateRow : 0; i < (late ? api.count : api.lateRow); ++i)
        api.rows[i].bind(*this, api.rows[i].name);
}

void GameLua::saveOnExit(const char* file, const char* field)
{
    lang::catchFailures(
        [&]
        {
            lua::LuaTable table = getTable(field);
            saveTable(file, table, true);
        },
        [file](const char* message) { lang::debugPrint("Saving %s failed: %s\n", file, message); });
}

void GameLua::activate(bool active)
{
    // Pause and resume reach the scripts only once m_scriptsReady is set.
    if (!m_scriptsReady)
        return;
    call(active ? "gameResumed" : "gamePaused");
}

void GameLua::onNotification(const lang::String& id)
{
    // With no callback name set, the notification is dropped; otherwise the id is the callback's
    // argument.
    if (!m_notificationCallback.isEmpty())
        call(m_notificationCallback.c_str(), id);
}

// ---- The frame contract with the application ----

void GameLua::beginFrame(const FrameInput& input)
{
    // keyPressed, keyReleased and keyHold are set for every key from this frame's input before it
    // is stored, so the scripts' update sees all three.
    writeKeyTables(getState()->getLua(), m_keyNameStrings,
                   {{m_keyPressed, input.pressed}, {m_keyReleased, input.released}, {m_keyHold, input.held}});
    m_input = input;
}

GameLua::FrameRequests GameLua::takeRequests()
{
    // Returns the requests gathered since the last take and resets them, so each is reported once;
    // wheelTriggered is reset here too, so it stays true only until the next take after
    // wheelTurned.
    FrameRequests requests = m_requests;
    m_requests = FrameRequests();
    m_cursor.setBoolean("wheelTriggered", false);
    return requests;
}

void GameLua::pointerMoved(int x, int y)
{
    m_cursor.setNumber("x", static_cast<float>(x));
    m_cursor.setNumber("y", static_cast<float>(y));
}

void GameLua::wheelTurned(int clicks)
{
    m_cursor.setNumber("wheel", static_cast<float>(clicks));
    m_cursor.setBoolean("wheelTriggered", true);
}

void GameLua::setConfiguration(const framework::GameConfig& config)
{
    setString("imagePath", config.imagePath);
    setString("fontPath", config.fontPath);
    setString("audioPath", config.audioPath);
    setString("localizationPath", config.localizationPath);
    setString("levelPath", config.levelPath);
    setString("scriptPath", config.scriptPath);
    setString("commonScriptPath", config.commonScriptPath);
    setString("deviceModel", config.deviceModel);
    setBoolean("isLiteVersion", config.isLiteVersion);
    setBoolean("isHDVersion", config.isHDVersion);
    setBoolean("isBetaVersion", config.isBetaVersion);
}

float GameLua::getPlayerVolume()
{
    if (!isTable("settings"))
        return 1.0f;
    lua::LuaTable settings = getTable("settings");
    return settings.isNumber("volume") ? settings.getNumber("volume") : 1.0f;
}

void GameLua::setPlayerVolume(float volume)
{
    getTable("settings").setNumber("volume", volume);
}

GameLua::AudioSwitch GameLua::getAudioSwitch()
{
    if (!isTable("settings"))
        return AUDIO_UNSET;
    lua::LuaTable settings = getTable("settings");
    if (!settings.isBoolean("audioEnabled"))
        return AUDIO_UNSET;
    return settings.getBoolean("audioEnabled") ? AUDIO_ON : AUDIO_OFF;
}

void GameLua::switchAudioOff()
{
    if (isTable("settings"))
        getTable("settings").setBoolean("audioEnabled", false);
}

// ---- The frame update ----

void GameLua::update(float dt)
{
    // Order matters: screen size, zoom and touches are written first; then physics steps, forces
    // clear, positions interpolate and are written back before the scripts' update reads them;
    // particles move last.
    restartAudio();
    m_notifications->update();

    setNumber("screenWidth", static_cast<float>(m_context->getWidth()));
    setNumber("screenHeight", static_cast<float>(m_context->getHeight()));
    writeZoomLevel();
    m_menuParticlesDrawn = false;
    writeTouches();

    // The elapsed time grows even while physics is off.
    m_elapsedTime += dt;
    if (m_physicsEnabled)
    {
        m_scene->advance(dt);
        // Forces are cleared right after the steps, on the scene and then in the scripts' force
        // functions.
        m_scene->clearForces();
        call("clearLuaForceFunctions");
        m_scene->interpolate(dt);
        writeBack();
        writeJointAnchors();
    }
    playRollingSounds();

    deliverBackgroundResults();
    // dt is passed twice to the scripts' update.
    call("update", dt, dt);
    updateParticles(dt);
}

void GameLua::writeZoomLevel()
{
    float zoom = m_view.getZoom();
    float saved = m_view.getZoomAtLastWheel();
    // Only a difference from the zoom at the last wheel moves zoomLevel, by half of it: zoom 2.0
    // against 1.5 adds 0.25.
    if (zoom != saved)
        setNumber("zoomLevel", getNumber("zoomLevel") + (zoom - saved) * 0.5f);
}

void GameLua::writeTouches()
{
    // A fresh touches table each frame, keyed by each touch's id as a decimal string, e.g. id 3
    // becomes touches["3"]; touchcount counts the entries.
    lua::LuaTable touches(getState());
    int count = 0;
    const lang::Array<framework::App::TouchPoint>& active = m_input.touches;
    for (const framework::App::TouchPoint& touch : active)
    {
        lua::LuaTable point(getState());
        point.setNumber("x", static_cast<float>(touch.x));
        point.setNumber("y", static_cast<float>(touch.y));
        touches.setTable(lang::Format("{0,d}", touch.id).toString(), &point);
        ++count;
    }
    // With no touches, a held left button stands in as touch "1" at the cursor, so mouse input
    // reads as one touch.
    if (active.isEmpty() && m_input.held[framework::App::KEY_LBUTTON])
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

void GameLua::writeBack()
{
    // Rolling volumes are rebuilt from this frame's moving bodies; several bodies sharing a sound
    // keep only the loudest, e.g. 0.2 and 0.7 give 0.7.
    m_rollingVolumes.clear();
    BodyFieldWriter fields(getState()->getLua());
    FrameMotion scene = m_scene->reportMotion(
        [&](PhysicsBody& body, const BodyMotion& motion)
        {
            RenderObjectData& object = static_cast<RenderObjectData&>(body);
            fields.open(object.table);
            // A body that is not moving on only gets angle and sleeping; this write-back only ever
            // sets frozen to true.
            if (motion.movingOn)
            {
                fields.setNumber(BodyFieldWriter::X, object.x);
                fields.setNumber(BodyFieldWriter::Y, object.y);
                if (motion.frozen)
                    fields.setBoolean(BodyFieldWriter::FROZEN, true);
                // Projectiles report their velocity and feed no rolling sound; other bodies with a
                // rolling sound do.
                if (object.isProjectile)
                {
                    fields.setNumber(BodyFieldWriter::X_VELOCITY, motion.velocity.x);
                    fields.setNumber(BodyFieldWriter::Y_VELOCITY, motion.velocity.y);
                }
                else if (object.hasRollingSound)
                {
                    float& loudest = m_rollingVolumes[object.rollingSound];
                    if (motion.rollingVolume > loudest)
                        loudest = motion.rollingVolume;
                }
            }
            fields.setNumber(BodyFieldWriter::ANGLE, motion.angle);
            fields.setBoolean(BodyFieldWriter::SLEEPING, !motion.awake);
            fields.close();
        });
    setBoolean("hasMovingObjects", scene.movingObjects);
    setBoolean("hasAwakeObjects", scene.awakeObjects);
    setBoolean("hasMovingObjectsAboveTolerance", scene.movingAboveTolerance);
}

void GameLua::writeJointAnchors()
{
    const lang::Array<PhysicsJoint>& records = m_scene->getJoints();
    // With no joint records, the joints table is not even created.
    if (records.isEmpty())
        return;
    lua::LuaTable joints = subTableOfObjects("joints");
    for (const PhysicsJoint& record : records)
    {
        // Joints without a mirror table in objects.joints are skipped; no table is made for them.
        if (record.coordType == 2 || !joints.isTable(record.name))
            continue;
        lua::LuaTable mirror = joints.getTable(record.name);
        math::float2 anchorA, anchorB;
        m_scene->getAnchors(record, &anchorA, &anchorB);
        mirror.setNumber("x1", anchorA.x);
        mirror.setNumber("y1", anchorA.y);
        mirror.setNumber("x2", anchorB.x);
        mirror.setNumber("y2", anchorB.y);
    }
}

void GameLua::deliverBackgroundResults()
{
    // The three background results go to the scripts in a fixed order: latest version, installed
    // games, then update availability.
    BackgroundResult& latestVersion = *m_updateCheck->latestVersion();
    if (latestVersion.take())
        call("latestVersionNumberReceived", latestVersion.first, latestVersion.second);
    m_installedGames->deliver([this](const lang::String& installed, int number, const lang::String& text)
                              { call("setInstalledApps", installed, number, text); });
    bool updateAvailable = false;
    if (m_updateCheck->result()->take(updateAvailable))
        call("updateAvailable", updateAvailable);
}

void GameLua::updateParticles(float dt)
{
    // Theme sprites and the in-game and level particle lists move only while physics is on; menu
    // particles always update.
    if (m_physicsEnabled)
    {
        m_themes->moveSprites(dt, m_simulationScale);
        m_particles->updateList(m_particles->getIngame(), dt, false);
        m_particles->updateList(m_particles->getLevel(), dt, false);
    }
    m_particles->updateList(m_particles->getMenu(), dt, true);
    // When nothing drew the menu particles this frame (update clears the flag), they are drawn
    // here with an identity transform at the scripts' g_menu_particle_scale.
    if (!m_menuParticlesDrawn)
    {
        m_context->getRenderState().setIdentityTransform();
        m_particles->draw(m_context, true, getNumber("g_menu_particle_scale"));
    }
}

void GameLua::restartAudio()
{
    // Only a switch turned on restarts the output; an unset one leaves it
    // to the application's activation.
    audio::AudioOutput* output = m_resources->getAudioOutput();
    if (output && !output->isStarted() && m_input.audioActive && getAudioSwitch() == AUDIO_ON)
        m_resources->startAudioOutput();
}

void GameLua::playRollingSounds()
{
    audio::AudioOutput* output = m_resources->getAudioOutput();
    if (output)
    {
        for (lang::Hashtable<lang::String, float>::Iterator it(m_rollingVolumes); it.next();)
        {
            const lang::String& name = it.key();
            const float volume = it.value();
            if (name.isEmpty())
                continue;
            // A volume of 0 or less stops the sound, a playing one takes the new volume, otherwise
            // it starts looped on ROLLING_TRACK; sounds absent from this frame's table get no
            // call.
            if (volume <= 0)
                m_resources->stopAudio(name);
            else if (m_resources->isAudioPlaying(name))
                output->setClipVolume(m_resources->getAudioClip(name), volume);
            else
                m_resources->playAudio(name, volume, true, ROLLING_TRACK);
        }
    }
    // Kept for the frame after; a frame without physics must not replay them.
    m_lastRollingVolumes = m_rollingVolumes;
    m_rollingVolumes.clear();
}

// ---- The scene's callbacks: the scripts' step functions and the Lua tables of what the scene changed ----

void GameLua::beforeStep()
{
    call("applyForcesAtPhysicsStep");
}

void GameLua::afterStep()
{
    call("removeBlocks");
}

void GameLua::destroyTimerExpired(PhysicsBody& body)
{
    // The body's world entry, if any, gets strength 0, and its table is added to the dead blocks
    // under its name; each step runs only when its handle holds a table.
    if (m_worldTable.hasReference() && m_worldTable.isTable(body.name))
        m_worldTable.getTable(body.name).setNumber("strength", 0);
    if (m_deadBlocksTable.hasReference())
        m_deadBlocksTable.setTable(body.name, &static_cast<RenderObjectData&>(body).table);
}

void GameLua::bodyMoved(PhysicsBody& body)
{
    RenderObjectData& object = static_cast<RenderObjectData&>(body);
    // Copies the position the scene has already set on the record.
    object.table.setNumber("x", object.x);
    object.table.setNumber("y", object.y);
}

void GameLua::bodyTurned(PhysicsBody& body)
{
    RenderObjectData& object = static_cast<RenderObjectData&>(body);
    object.table.setNumber("angle", object.angle);
}

void GameLua::jointRemoved(const lang::String& name)
{
    // subTableOfObjects creates objects.joints when it is missing, so the removal always has a
    // table to work on.
    subTableOfObjects("joints").remove(name);
}

float GameLua::timedLinkDelay(const PhysicsJoint& link)
{
    lua::LuaTable joints = subTableOfObjects("joints");
    // A link without a mirror table has a delay of 0.
    return joints.isTable(link.name) ? joints.getTable(link.name).getNumber("destroyTimer") : 0;
}

// ---- The objects, the level's tables and the scene's clear ----

void GameLua::addObject(const lang::String& name, RenderObjectData* record)
{
    // The scene takes ownership of the record; the caller must not delete it.
    m_scene->addBody(name, std::unique_ptr<PhysicsBody>(record));
}

GameLua::RenderObjectData* GameLua::findObject(const lang::String& name)
{
    // The body is taken to be a RenderObjectData, as addObject stores it.
    return static_cast<RenderObjectData*>(m_scene->findBody(name));
}

lang::Exception GameLua::effectFailure(const lang::Throwable& failure, gr::Context* device,
                                       const lang::String& gameFolder)
{
    // The folder name follows the renderer: GLES2 for OpenGL ES 2.0, GL2 for any other.
    const char* folder = device->getRendererType() == gr::Context::RENDERER_OPENGL_ES_2_0 ? "GLES2" : "GL2";
    std::string game = gameFolder.c_str();
    // One trailing slash is dropped from a path longer than one character, so a lone "/" stays,
    // e.g. "games/x/" becomes "games/x".
    if (game.size() > 1 && game.back() == '/')
        game.pop_back();
    // The likeliest cause is a game folder started as written (its scripts
    // still plain) or left half done by a refused staging.
    return lang::Exception(lang::Format("{0}\nThe engine draws with the renderer's effect files (such as "
                                        "2d-sprite.fx and 2d-sprite-alpha-masked.fx): every game needs them in the "
                                        "folder {1}, that is the folder that the configuration key shaderPath "
                                        "names with {2} after it (a copy of the engine's shaders/{2} folder)\n"
                                        "{3} is not staged: run tools/stage-game.py {3} (it encrypts the scripts "
                                        "and adds the effect files) and start the staged copy it names",
                                        failure.getMessage().toString(), device->getShaderPath(), folder,
                                        game.c_str()));
}

GameLua::RenderObjectData* GameLua::namedObject(const lang::String& name)
{
    return static_cast<RenderObjectData*>(m_scene->namedBody(name));
}

game::Sprite* GameLua::spriteNamed(const lang::String& name)
{
    game::Sprite* sprite = spriteProvider()->getSprite(name);
    // A missing sprite is reported to m_unknownSprites and null is returned, which callers must
    // handle.
    if (!sprite)
        m_unknownSprites.report(name);
    return sprite;
}

lua::LuaTable GameLua::subTableOfObjects(const char* key)
{
    // An empty table is made and attached under key on first use, so later callers get that same
    // table.
    if (!m_objectsTable.isTable(key))
    {
        lua::LuaTable table(getState());
        m_objectsTable.setTable(key, &table);
        return table;
    }
    return m_objectsTable.getTable(key);
}

void GameLua::clearScene()
{
    // Every body, record and joint, and a fresh world, so that the level
    // plays as on its first start.
    m_scene->renewWorld();
    m_particles->clearAll();
    // The particle limits are reset along with the particles, so a restarted level begins with
    // fresh limits.
    m_particles->resetLimits();
    m_trails->clear();
}

void GameLua::limitAudioTracks()
{
    audio::AudioOutput* output = m_resources->getAudioOutput();
    if (!output)
        return;
    // Each pair is passed as its first and second value to setChannelCountLimit; with no audio
    // output nothing is set.
    const int limits[][2] = {{1, 4}, {2, 6}, {3, 3}, {4, 3}, {5, 3}};
    for (const auto& limit : limits)
        output->setChannelCountLimit(limit[0], limit[1]);
}
