// The application base: touch tracking, held keys, activation, the data-file
// paths and the application singleton.
#include <gtest/gtest.h>

#include "RecordingApp.h"
#include "support/StandInOS.h"

#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/IOException.h>

#include <string>
#include <vector>

using framework::App;
using test::RecordingApp;

namespace
{

// One step of a touch script. Any kind other than 'd', 'm' or 'u' clears all touches.
struct TouchOp
{
    char kind; // 'd' down, 'm' move, 'u' up, 'c' clear
    int id;
    int x;
    int y;
};

void applyTouches(App& app, const std::vector<TouchOp>& ops)
{
    for (const TouchOp& op : ops)
    {
        App::TouchPoint point;
        point.id = op.id;
        point.x = op.x;
        point.y = op.y;
        switch (op.kind)
        {
        case 'd':
            app.touchDown(point);
            break;
        case 'm':
            app.touchMove(point);
            break;
        case 'u':
            app.touchUp(point);
            break;
        default:
            app.clearTouches();
            break;
        }
    }
}

// "id:x,y" for each active touch, in order.
std::string describe(const App& app)
{
    std::string out;
    for (const App::TouchPoint& t : app.getTouches())
        out += std::to_string(t.id) + ":" + std::to_string(t.x) + "," + std::to_string(t.y) + " ";
    return out;
}

} // namespace

// Touches stay in the order they went down. For a repeated id, the first match is the one moved
// and removed. Traced: 4 at (1,1) and 4 at (2,2) go down; the move changes the first to (9,9); 6
// goes down; the up removes (9,9). That leaves "4:2,2 6:3,3".
TEST(AppTouches, Sequences)
{
    struct Case
    {
        const char* what;
        std::vector<TouchOp> ops;
        const char* expected;
    } cases[] = {
        {"up of an earlier touch leaves the later", {{'d', 5, 1, 1}, {'d', 7, 2, 2}, {'u', 5, 0, 0}}, "7:2,2 "},
        {"move of an unknown id changes nothing", {{'d', 5, 1, 1}, {'d', 7, 2, 2}, {'m', 9, 50, 50}}, "5:1,1 7:2,2 "},
        {"up of an unknown id changes nothing", {{'d', 5, 1, 1}, {'u', 9, 0, 0}}, "5:1,1 "},
        {"move takes x and y, keeps the place", {{'d', 5, 1, 1}, {'d', 7, 2, 2}, {'m', 5, 30, 40}}, "5:30,40 7:2,2 "},
        {"later touches move down one place",
         {{'d', 1, 1, 1}, {'d', 2, 2, 2}, {'d', 3, 3, 3}, {'u', 2, 0, 0}},
         "1:1,1 3:3,3 "},
        {"a repeated id: only the first is moved and removed",
         {{'d', 4, 1, 1}, {'d', 4, 2, 2}, {'m', 4, 9, 9}, {'d', 6, 3, 3}, {'u', 4, 0, 0}},
         "4:2,2 6:3,3 "},
        {"clear empties, later downs start over",
         {{'d', 1, 1, 1}, {'d', 2, 2, 2}, {'c', 0, 0, 0}, {'d', 3, 4, 5}},
         "3:4,5 "},
        {"negative coordinates are kept", {{'d', -1, -10, -20}}, "-1:-10,-20 "},
    };
    for (const Case& c : cases)
    {
        RecordingApp app;
        applyTouches(app, c.ops);
        EXPECT_EQ(c.expected, describe(app)) << c.what;
        EXPECT_EQ("", app.log) << c.what; // no key or activation calls on the side
    }
}

TEST(AppTouches, ArrayStartsWithRoomForThree)
{
    RecordingApp app;
    // Nothing is reserved until the first touch goes down. That touch makes room for three, and a
    // fourth still fits by growing the array.
    EXPECT_EQ(0, app.getTouches().capacity());
    applyTouches(app, {{'d', 1, 0, 0}});
    EXPECT_EQ(3, app.getTouches().capacity());
    applyTouches(app, {{'d', 2, 0, 0}, {'d', 3, 0, 0}, {'d', 4, 0, 0}});
    EXPECT_EQ(4, app.getTouches().size());
    EXPECT_EQ("1:0,0 2:0,0 3:0,0 4:0,0 ", describe(app));
}

TEST(AppHeldKeys, SetAndRead)
{
    RecordingApp app;
    // Every key from -1 through KEY_COUNT is free at the start, including the two out-of-range
    // ends.
    for (int key = -1; key <= App::KEY_COUNT; ++key)
        EXPECT_FALSE(app.isKeyHeld(key)) << key;

    struct Case
    {
        int key;
        bool set;
        bool expected;
    } cases[] = {
        {0, true, true},
        {1, true, true},
        {App::KEY_LBUTTON, true, true},
        {App::KEY_RBUTTON, true, true},
        {88, true, true},
        {90, true, true},
        {-1, true, false}, // outside the table: never held
        {91, true, false},
        {1000, true, false},
        {1, false, false},
    };
    for (const Case& c : cases)
    {
        app.setKeyHeld(c.key, c.set);
        EXPECT_EQ(c.expected, app.isKeyHeld(c.key)) << c.key;
    }
    // Setting one key leaves its neighbours alone.
    EXPECT_FALSE(app.isKeyHeld(2));
    EXPECT_FALSE(app.isKeyHeld(89));
    EXPECT_TRUE(app.isKeyHeld(90));
}

TEST(AppActivation, ReleasesKeysAndTouchesWithoutKeyUp)
{
    // Activating and deactivating both free every held key and every touch. The log shows only the
    // activate call, so no keyUp is sent for the freed keys.
    for (bool active : {false, true})
    {
        RecordingApp app;
        for (int key : {0, 1, 35, App::KEY_LBUTTON, App::KEY_MBUTTON, App::KEY_RBUTTON, 88, 90})
            app.setKeyHeld(key, true);
        applyTouches(app, {{'d', 5, 1, 1}, {'d', 7, 2, 2}});

        app.activate(active);

        for (int key = 0; key < App::KEY_COUNT; ++key)
            EXPECT_FALSE(app.isKeyHeld(key)) << key << " after activate(" << active << ")";
        EXPECT_TRUE(app.getTouches().isEmpty()) << active;
        EXPECT_EQ(std::string("activate(") + (active ? "1" : "0") + ") ", app.log);
    }
}

TEST(AppBase, DefaultAnswersAndQuitRequest)
{
    // The bare base with no OS object answers with its defaults. The quit request stays set once
    // made.
    struct Plain : App
    {
        Plain() : App(nullptr) {}
        void update(float, gr::Context*, int) override {}
    } app;
    EXPECT_TRUE(app.reserved8(0));
    EXPECT_TRUE(app.setAudioActive(false));
    EXPECT_TRUE(app.setAudioActive(true));
    EXPECT_FALSE(app.isQuitRequested());
    app.requestQuit();
    EXPECT_TRUE(app.isQuitRequested());
    // The empty slots really are empty: nothing of the state moves.
    app.setKeyHeld(3, true);
    app.keyDown(3);
    app.keyUp(3);
    app.mouseMove(1, 2);
    app.mouseWheel(-1);
    app.reserved7(1, 2, 3, 4);
    app.reserved15(1);
    app.reserved17();
    app.orientationChanged();
    app.resolutionChanged();
    // Key 3 is still held after keyDown and keyUp, so the base handlers do not touch the held-key
    // table.
    EXPECT_TRUE(app.isKeyHeld(3));
    EXPECT_TRUE(app.isQuitRequested());
}

TEST(AppDataPath, JoinsBaseFolderDataPathAndName)
{
    struct Case
    {
        const char* base;
        const char* dataPath;
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "data", "scripts/a.lua", "data/scripts/a.lua"},
        {"", "", "scripts/a.lua", "scripts/a.lua"},
        {"", "data/", "a.lua", "data/a.lua"},
        {"", "data", "/a.lua", "data/a.lua"},
        {"", "data\\levels", "pack\\1.lua", "data/levels/pack/1.lua"},
        {"", "data", "", "data/"},
        {"/opt/game", "data", "scripts/a.lua", "/opt/game/data/scripts/a.lua"},
        {"/opt/game", "", "a.lua", "/opt/game/a.lua"},
    };
    for (const Case& c : cases)
    {
        test::StandInOS os(c.base);
        RecordingApp app(&os);
        // A new application starts with an empty data path.
        EXPECT_STREQ("", app.getDataPath().c_str());
        app.setDataPath(c.dataPath);
        EXPECT_STREQ(c.expected, app.getDataFilePath(c.name).c_str())
            << "base '" << c.base << "' data '" << c.dataPath << "' name '" << c.name << "'";
    }
}

TEST(AppDataPath, TooLongIsAnIOException)
{
    RecordingApp app;
    std::string longName(300, 'a');
    // A 300-character path throws on both setting and joining. The failed join leaves the data
    // path as it was set.
    EXPECT_THROW(app.setDataPath(longName.c_str()), io::IOException);
    app.setDataPath("data");
    EXPECT_THROW(app.getDataFilePath(longName.c_str()), io::IOException);
    EXPECT_STREQ("data", app.getDataPath().c_str());
}

TEST(AppSingleton, ConstructionAndDeletion)
{
    EXPECT_EQ(nullptr, App::getInstance());
    {
        RecordingApp app;
        EXPECT_EQ(&app, App::getInstance());
    }
    EXPECT_EQ(nullptr, App::getInstance());

    // The roots are set to non-empty values so that deleteInstance's resetting them to empty can
    // be seen.
    io::AppDataInputStream::setRoot("/tmp/brix-reading");
    io::AppDataOutputStream::setRoot("/tmp/brix-writing");
    bool destroyed = false;
    // Starts as a non-null value, so a null written by the destructor would show as a change.
    App* seenByDestructor = reinterpret_cast<App*>(1);
    struct Watched : RecordingApp
    {
        App** seen;
        explicit Watched(App** s) : seen(s) {}
        // Records what the singleton returns while the application is being destroyed.
        ~Watched() override { *seen = App::getInstance(); }
    };
    Watched* app = new Watched(&seenByDestructor);
    App* asApp = app;
    app->destroyed = &destroyed;
    App::deleteInstance();
    EXPECT_TRUE(destroyed);
    // The application's own destructors still reach it through the singleton.
    EXPECT_EQ(asApp, seenByDestructor);
    EXPECT_EQ(nullptr, App::getInstance());
    EXPECT_STREQ("", io::AppDataInputStream::root().c_str());
    EXPECT_STREQ("", io::AppDataOutputStream::root().c_str());

    // With no instance left, a second deleteInstance leaves the singleton null.
    App::deleteInstance(); // nothing left to delete
    EXPECT_EQ(nullptr, App::getInstance());
}
