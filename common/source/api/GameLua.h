// The game's script host: the Lua table every game script lives in and the
// native side of the game's Lua API. It owns the parts the entries reach (the
// physics scene with the object records, the scene's drawing parts, the
// services), loads the encrypted script and player files, runs the fixed
// physics steps and the script's "update" each frame, and saves the player's
// settings when it goes away.
//
// Failures of script functions the host calls arrive as lua::LuaException (a
// native exception passes unchanged). The player's files never fail the
// constructor, and the destructor never throws.
#ifndef COMMON_GAMELUA_H
#define COMMON_GAMELUA_H

#include "DynamicHandler.h"
#include "files/DataFiles.h"
#include "files/PlayerFiles.h"
#include "physics/ContactScorer.h"
#include "physics/PhysicsSceneListener.h"
#include "scene/SceneView.h"

#include <framework/App.h>
#include <lang/Array.h>
#include <lang/Exception.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/ReportOnce.h>
#include <lang/String.h>
#include <lua/LuaObject.h>
#include <lua/LuaTable.h>
#include <lua/WebViewLuaInterface.h>
#include <math/float2.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace gr
{
class Context;
}

namespace framework
{
struct GameConfig;
}

namespace game
{
class Resources;
class Sprite;
class SpriteProvider;
} // namespace game

class AbsentServices;
class InstalledGames;
class FlightTrails;
class DebugConsole;
class LuaParticles;
class MaskedImage;
class Notifications;
class OSServices;
class Particles;
class UpdateCheck;
class PhysicsScene;
struct BodyDefinition;
struct PhysicsBody;
struct PhysicsJoint;
class ProjectileContact;
class SceneRenderer;
class SceneThemes;

class GameLua : public lua::LuaObject, public PhysicsSceneListener, public ContactScorer
{
public:
    // One named physics object (RenderObjectData.h).
    struct RenderObjectData;

    // The fixed physics step, and the accumulator bound below which the last
    // two steps of a frame take snapshots (both as 32-bit floats).
    static const float STEP;
    static const float SNAPSHOT_BOUND;

    // What the host is given in place of asking the application.
    struct Environment
    {
        // Not owned; null for an application without one: the host then
        // talks to a stand-in that answers nothing.
        framework::OSInterface* os = nullptr;
        // The application's data path, below the OS's base folder.
        lang::String dataPath;
        // The game's folder as the player named it, for messages.
        lang::String gameFolder;
    };

    // Makes its parts, registers the API (gameLuaApi(), in its order) and
    // reads the player's files ("highscores", "settings", "bi_data").
    // resources and context are not owned and must outlive the host.
    GameLua(lua::LuaState* state, const Environment& environment, game::Resources* resources, gr::Context* context);
    // Lets the script record the play time ("calculatePlaytime") and saves
    // "settings" and "bi_data"; a failure of either is logged, not thrown.
    ~GameLua() override;

    GameLua(const GameLua&) = delete;
    GameLua& operator=(const GameLua&) = delete;

    // ---- The host's life (GameLua.cpp) ----
    // One frame: the fixed steps, the write-back into the object tables, the
    // background results and the script's "update"(dt, dt).
    void update(float dt);
    // "gameResumed" or "gamePaused", once the scripts are ready.
    void activate(bool active);
    // A due local notification: the script function named by the
    // notification callback, with the id.
    void onNotification(const lang::String& id);

    // Runs the encrypted script at path into this table, then "updateValues",
    // and marks the scripts ready. A failure is shown in the exception box.
    void runScriptFile(const lang::String& path);
    // The table a player file (Lua text under the save-file key) assigns;
    // always a table. A file whose Lua fails keeps what it assigned and is
    // listed in "nuked"; a file present but unusable is listed as damaged so
    // that a later save keeps a copy of it.
    lua::LuaTable loadAppDataTable(const lang::String& name);
    // The block definitions, "createStartUpAssets" and the mixer track limits.
    void loadStartUpAssets();
    // A table the engine itself loads from the scripts' folder, as
    // "loadLuaFile"(scriptPath + "/" + name, tableName) does; its failure
    // also says what the file is and where it was looked for.
    void loadSideTable(const char* name, const char* tableName);
    // Writes table as Lua text: encrypted under the save-file key into the
    // player's folder (toAppData), else plain at the data path. The old file
    // is replaced only by a complete new one; a damaged one is first kept as
    // "<name>.damaged". Stream and Lua failures are thrown.
    void saveTable(const lang::String& file, const lua::LuaTable& table, bool toAppData);

    // The names of the key indices 0 to 90, as the Lua key tables use them.
    static const char* const keyNames[framework::App::KEY_COUNT];

    // What the application hands the host at the start of each frame.
    struct FrameInput
    {
        // By key index: pressed or released since the last frame, held now.
        bool pressed[framework::App::KEY_COUNT] = {};
        bool released[framework::App::KEY_COUNT] = {};
        bool held[framework::App::KEY_COUNT] = {};
        // The active touches in arrival order.
        lang::Array<framework::App::TouchPoint> touches;
        // Whether the application's audio is active.
        bool audioActive = false;
    };

    // What the host asks of the application, collected until it is taken.
    struct FrameRequests
    {
        bool quit = false;
        // The frame is read into the file before it is shown.
        bool capture = false;
        lang::String captureFileName;
        // The application's audio is to be active again (after a video).
        bool activateAudio = false;
    };

    // Writes the key tables and keeps the rest for the frame's update().
    void beginFrame(const FrameInput& input);
    // The requests since the last take, which are then cleared. The frame
    // is over: the cursor's wheel trigger is cleared too.
    FrameRequests takeRequests();
    // The pointer's events as they arrive between frames, into "cursor".
    void pointerMoved(int x, int y);
    void wheelTurned(int clicks);
    // The configured paths and edition flags, as the scripts read them.
    void setConfiguration(const framework::GameConfig& config);
    // What the application keeps of the player's "settings": the master
    // volume (1 when it holds none; setting it needs "settings" to be a
    // table) and the audio switch "audioEnabled", a boolean or unset.
    float getPlayerVolume();
    void setPlayerVolume(float volume);
    enum AudioSwitch
    {
        AUDIO_UNSET,
        AUDIO_ON,
        AUDIO_OFF
    };
    AudioSwitch getAudioSwitch();
    // Turns the switch off, when "settings" is a table.
    void switchAudioOff();

    // The physics objects: add takes ownership of the record (its body lives
    // in the scene's world); a name given again replaces the old record,
    // destroying its body with the physics joints and their records.
    void addObject(const lang::String& name, RenderObjectData* record);
    RenderObjectData* findObject(const lang::String& name);
    // The failure of loading one of the renderer's effect files from the
    // device's shader folder, told together with what those files are and
    // where every game keeps them and how gameFolder is staged to get them.
    static lang::Exception effectFailure(const lang::Throwable& failure, gr::Context* device,
                                         const lang::String& gameFolder);
    // findObject for a name a script gave an entry: a missing one is logged once.
    RenderObjectData* namedObject(const lang::String& name);
    // Binds the handles that contact scoring writes through to the fields
    // objects.world, deadBlocks and blockTable (each must be a table).
    void bindLevelTables();
    void setLevelLoading(bool loading) { m_levelLoading = loading; }
    // Where sprites are looked up by name; the registry unless replaced.
    void setSpriteProvider(game::SpriteProvider* provider) { m_spriteProvider = provider; }

    // The host's state as the entries set it.
    void setPhysicsEnabled(bool enabled) { m_physicsEnabled = enabled; }
    bool isPhysicsEnabled() const { return m_physicsEnabled; }
    void setPhysicsSimulationScale(float scale);
    float getSimulationScale() const { return m_simulationScale; }
    void setEditing(bool editing) { m_editing = editing; }
    bool isEditing() const { return m_editing; }
    bool isUpdating() const { return m_updating; }
    void setUpdating(bool updating) { m_updating = updating; }
    bool isScriptsReady() const { return m_scriptsReady; }
    uint32_t getClearColour() const { return m_clearColour; }
    float getElapsedTime() const { return m_elapsedTime; }
    // The loudest rolling-sound volume of the last frame by sound name.
    const lang::Hashtable<lang::String, float>& getRollingVolumes() const { return m_lastRollingVolumes; }
    // The cursor table, written as the application's pointer events arrive.
    lua::LuaTable& getCursor() { return m_cursor; }

    // ---- The parts ----
    // Each made before the first entry is registered and kept for the host's
    // life: the registration table binds entries straight to their members
    // (GameLuaApi.cpp), and the wraps below call them.
    gr::Context* getContext() const { return m_context; }
    game::Resources* getResources() const { return m_resources; }
    PhysicsScene& getScene() const { return *m_scene; }
    SceneView& getView() { return m_view; }
    SceneThemes& getThemes() const { return *m_themes; }
    FlightTrails& getTrails() const { return *m_trails; }
    Particles* getParticles() const { return m_particles; }
    MaskedImage* getMaskedImage() const { return m_maskedImage.get(); }
    OSServices& getOSServices() const { return *m_osServices; }
    // The application's window and system calls, or the stand-in that answers nothing.
    framework::OSInterface& getOS() const;
    Notifications& getNotifications() const { return *m_notifications; }
    AbsentServices& getAbsentServices() const { return *m_absentServices; }
    UpdateCheck& getUpdateCheck() const { return *m_updateCheck; }
    InstalledGames& getInstalledGames() const { return *m_installedGames; }
    DebugConsole* getDebugConsole() const { return m_debugConsole.get(); }
    DynamicHandler* getDynamicHandler() const { return m_dynamicHandler.get(); }

    // ---- The wraps: the entries that read their arguments into a part's
    // terms, or that are the host's own. Each group in its file. ----

    // Host control (GameLuaControl.cpp).
    void resetTimer();
    void logFlurryTimerEvent(const lang::String& event);
    void requestExit();
    void createDynamicHandler(const lang::String& fieldName);
    void getCurrentLocale();
    void setNotificationCallback(const lang::String& functionName);
    void printGlobals();

    // Sound (GameLuaAudio.cpp).
    void setChannelCountLimit(int track, int limit);

    // Data utilities (GameLuaData.cpp).
    void print(const lang::String& text);
    void captureScreen(const lang::String& fileName);
    lua::LuaTable getCurrentTime();
    int getTimeDifference(lua::LuaState* state);
    int getTimeDifferenceInSeconds(lua::LuaState* state);
    void importJSONToLuaTable(const lang::String& text, const lang::String& fieldName);
    lang::String exportLuaTableAsJSON(const lang::String& fieldName);
    lang::String getJSONHash(const lang::String& text);
    lang::String getJSONDiff(const lang::String& oldName, const lang::String& newName);
    lang::String decodeBase64(const lang::String& text);

    // The window and the system (GameLuaWindow.cpp).
    void setGameOn(bool on);
    void captureMouse(bool on);
    // The window's client size from the integer parts, each side at most the
    // display's.
    void setResolution(float width, float height);

    // The platform services (GameLuaServices.cpp).
    void playVideo(const lang::String& file);
    void checkInstalledAppsOffline(const lang::String& text);
    lua::LuaTable iapGetItemAt(int index);

    // Script and data files (GameLuaFiles.cpp).
    void loadLuaFile(const lang::String& file, const lang::String& tableName);
    // loadLuaFile, with about after the failure's own message when it fails.
    void loadShipped(const lang::String& file, const lang::String& tableName, const lang::String& about);
    int loadLuaFileToObject(lua::LuaState* state);
    bool checkForLuaFile(const lang::String& file);

    // The level files (GameLuaLevels.cpp). loadLevel clears the physics scene
    // and reads the level into "loadedObjects"; a failure is logged, never
    // thrown, and leaves the field as it was. Inside the physics step (a
    // collision function) it is refused: logged, and nothing cleared.
    void loadLevel(const lang::String& name);
    void saveLevel(const lang::String& name);
    void saveLuaFile(const lang::String& file, const lang::String& tableName, bool toAppData);
    void loadParticleFile();
    void createDirectory(const lang::String& path);
    bool checkDirectory(const lang::String& path);

    // Drawing primitives, text and particles (GameLuaDrawing.cpp).
    void setBGColor(float red, float green, float blue);
    int setRenderState(lua::LuaState* state);
    void setAlpha(float alpha);
    void drawRect(float red, float green, float blue, float alpha, float x1, float y1, float x2, float y2,
                  bool keepState);
    void drawTexturedRect(const lang::String& spriteName, float x1, float y1, float x2, float y2, bool flag);
    void drawLine2D(float x1, float y1, float x2, float y2, float width, float red, float green, float blue,
                    float alpha);
    void drawRectLines(float x1, float y1, float x2, float y2, float width, float red, float green, float blue,
                       float alpha);
    int drawBoxNative(lua::LuaState* state);
    int drawUITextNative(lua::LuaState* state);
    void drawSlingScopeNative(float vx, float vy, float force);
    void clipText(const lang::String& setName, const lang::String& id, float maxWidth);
    void drawLevelParticlesNative(float layer);
    void drawParticlesNative();
    void drawMenuParticlesInAdvance();

    // Themes and the layered scene (GameLuaThemes.cpp, GameLuaScene.cpp).
    void setTheme(const lang::String& name);
    void drawBackgroundNative();
    void drawGameNative();
    void drawForegroundNative();
    void drawLayer(float number);

    // The view (GameLuaView.cpp): the zoom within the scripts' "minWorldScale".
    void setWorldScale(float scale);

    // The body entries (GameLuaPhysics.cpp). A name created again replaces
    // the old body with its physics joints. While the world steps (inside the
    // scripts' collision functions) creating throws; removing, moving,
    // turning and changing the body type wait until the step has ended, in
    // call order.
    void createBox(const lang::String& name, const lang::String& sprite, float x, float y, float width, float height,
                   float density, float friction, float restitution, bool collides, bool projectile, float zOrder);
    void createCircle(const lang::String& name, const lang::String& sprite, float x, float y, float radius,
                      float density, float friction, float restitution, bool projectile, float zOrder);
    // From the collected vertices: 3 to 8 points spanning an area, else a
    // lang::Exception naming the body and nothing is made.
    void createPolygon(const lang::String& name, const lang::String& sprite, float x, float y, float width,
                       float height, float density, float friction, float restitution, bool collides, bool projectile,
                       float zOrder);
    void clearVertices();
    void addVertex(float x, float y);
    void setObjectParameter(const lang::String& name, float parameter, float value);
    int applyImpulse(lua::LuaState* state);
    void applyForceNative(const lang::String& name, float fx, float fy, float px, float py);
    void setVelocity(const lang::String& name, float vx, float vy);
    void setLinearDamping(const lang::String& name, float damping);
    float getAngle(const lang::String& name);
    int getWorldPoint(lua::LuaState* state);
    int getLocalPoint(lua::LuaState* state);
    void setSprite(const lang::String& name, const lang::String& spriteName);
    void setRollingSound(const lang::String& name, const lang::String& sound);
    void setTexture(const lang::String& name, const lang::String& sheetName);
    // The integer parts of the first and third numbers; the others are unused.
    void setLevelLimits(float left, float top, float right, float bottom);

    // The joint entries (GameLuaJoints.cpp). Bad definitions and changes
    // (PhysicsScene::createJoint and changeJoint) throw lang::Exception and
    // change nothing.
    int createJoint(lua::LuaState* state);
    int setJointParameters(lua::LuaState* state);

    // ContactScorer: the scoring of touching named bodies on their Lua
    // tables (GameLuaContacts.cpp).
    bool scores(const PhysicsBody& a, const PhysicsBody& b) override;
    void projectilesMet(PhysicsBody& a, PhysicsBody& b, float impact) override;
    void blocksMet(PhysicsBody& a, PhysicsBody& b, float damage) override;
    void projectileHitBlock(ProjectileContact& contact) override;
    bool isImmovable(const PhysicsBody& body) override;

    // PhysicsSceneListener: the scripts' functions around each step, and the
    // Lua tables of bodies and joints the scene changed (GameLua.cpp).
    void beforeStep() override;
    void afterStep() override;
    void bodyMoved(PhysicsBody& body) override;
    void bodyTurned(PhysicsBody& body) override;
    void jointRemoved(const lang::String& name) override;
    float timedLinkDelay(const PhysicsJoint& link) override;
    void destroyTimerExpired(PhysicsBody& body) override;

private:
    // The host's life (GameLua.cpp).
    void createParts(const Environment& environment);
    void registerApi(bool late);
    void writeBack();
    void writeJointAnchors();
    void deliverBackgroundResults();
    void writeTouches();
    void writeZoomLevel();
    void updateParticles(float dt);
    void clearScene();
    void saveOnExit(const char* file, const char* field);
    // Starts a stopped output while the application's audio is active and
    // "settings" has "audioEnabled" true.
    void restartAudio();
    // Each rolling sound at its loudest volume of the frame: turned, started
    // looped, or stopped at 0; then the frame's volumes are dropped.
    void playRollingSounds();
    // The mixer's channel limits of the game's tracks.
    void limitAudioTracks();

    // The wraps' helpers.
    // The scene's body of the definition, with its Lua table under the name
    // in objects.world.
    RenderObjectData* createObject(const BodyDefinition& definition, const lang::String& sprite, const char* type);
    // Pushes the point of a raw entry's arguments (name, x, y), converted by
    // the named body to world coordinates (toWorld) or to its own, or (0, 0)
    // for no such body.
    int pushConvertedPoint(lua::LuaState* state, bool toWorld);
    game::SpriteProvider* spriteProvider() const;
    // The provider's sprite of that name; a name no sheet has is logged once.
    game::Sprite* spriteNamed(const lang::String& name);
    lua::LuaTable subTableOfObjects(const char* key);

    // ---- The host's data ----
    // Not owned: the device and the resource registry.
    gr::Context* m_context;
    game::Resources* m_resources;

    // The parts (see above). The scene's drawing parts all read the one
    // view; the global "particles" owns the particles.
    std::unique_ptr<OSServices> m_osServices;
    std::unique_ptr<UpdateCheck> m_updateCheck;
    std::unique_ptr<InstalledGames> m_installedGames;
    std::unique_ptr<Notifications> m_notifications;
    std::unique_ptr<AbsentServices> m_absentServices;
    std::unique_ptr<DebugConsole> m_debugConsole;
    std::unique_ptr<PhysicsScene> m_scene;
    SceneView m_view;
    std::unique_ptr<LuaParticles> m_luaParticles;
    Particles* m_particles = nullptr;
    lang::Ptr<MaskedImage> m_maskedImage;
    std::unique_ptr<SceneThemes> m_themes;
    std::unique_ptr<FlightTrails> m_trails;
    std::unique_ptr<SceneRenderer> m_renderer;
    // Made once by "createDynamicHandler".
    std::unique_ptr<DynamicHandler> m_dynamicHandler;
    // The player's files (with their damaged list) and the shipped data files.
    PlayerFiles m_playerFiles;
    DataFiles m_dataFiles;

    // The frame contract: this frame's input, and the requests not yet taken.
    FrameInput m_input;
    FrameRequests m_requests;

    // The Lua tables the host writes: the input tables; the key names as Lua
    // strings by key index + 1, made once so that the frame's key writes push
    // no C strings; "objects", the handles that contact scoring writes
    // through (bindLevelTables) and "clippedText".
    lua::LuaTable m_keyPressed;
    lua::LuaTable m_keyReleased;
    lua::LuaTable m_keyHold;
    lua::LuaTable m_keyNameStrings;
    lua::LuaTable m_cursor;
    lua::LuaTable m_multitouchSweep;
    lua::LuaTable m_multitouchZoom;
    lua::LuaTable m_objectsTable;
    lua::LuaTable m_worldTable;
    lua::LuaTable m_deadBlocksTable;
    lua::LuaTable m_blockTableCopy;
    lua::LuaTable m_clippedText;
    // An embedded web view offers the scripts nothing on this platform.
    lua::WebViewLuaInterface m_webView;

    // The host's state: what the entries set, the frame's clock, the
    // rolling-sound volumes of this frame and of the last one.
    uint32_t m_clearColour = 0xFFFFFFFFu;
    float m_elapsedTime = 0;
    float m_simulationScale = 1.0f;
    bool m_physicsEnabled = false;
    bool m_levelLoading = false;
    bool m_editing = false;
    bool m_scriptsReady = false;
    bool m_menuParticlesDrawn = false;
    bool m_updating = true;
    int64_t m_timerStart = 0;
    lang::String m_notificationCallback;
    lang::Hashtable<lang::String, float> m_rollingVolumes;
    lang::Hashtable<lang::String, float> m_lastRollingVolumes;
    // The vertices "addVertex" collected for the next "createPolygon", in
    // body coordinates, emptied by "clearVertices" only.
    lang::Array<math::float2> m_polygonVertices;
    // Where sprites are looked up by name: the resources unless a test
    // replaced them (not owned).
    game::SpriteProvider* m_spriteProvider = nullptr;
    lang::ReportOnce m_unknownSprites{"No sprite sheet has a sprite named \"{0}\": the bodies given it are not drawn"};
};

#endif
