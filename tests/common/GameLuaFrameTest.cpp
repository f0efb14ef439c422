// The frame contract between the application and the host: the host reads
// each frame's input (the key tables under the names of the application's key
// indices) and leaves its requests for the application to take, once each;
// an application without an OS gets the stand-in's answers.
#include "HostFixture.h"

namespace test
{
namespace
{

class GameLuaFrameTest : public HostTest
{
};

TEST_F(GameLuaFrameTest, RequestsWaitUntilTakenAndAreTakenOnce)
{
    start();
    eval("requestExit() captureScreen('first.png') captureScreen('shot.png')");
    EXPECT_FALSE(app->isQuitRequested());
    GameLua::FrameRequests requests = host->takeRequests();
    EXPECT_TRUE(requests.quit);
    EXPECT_TRUE(requests.capture);
    EXPECT_STREQ("shot.png", requests.captureFileName.c_str());
    EXPECT_FALSE(requests.activateAudio);
    requests = host->takeRequests();
    EXPECT_FALSE(requests.quit);
    EXPECT_FALSE(requests.capture);
    // Taken here, so the application's frame has nothing to carry out.
    frame(0.01f);
    EXPECT_FALSE(app->isQuitRequested());
}

TEST_F(GameLuaFrameTest, TheInputDrivesTheKeyTablesAndTheTouches)
{
    start();
    GameLua::FrameInput input;
    input.pressed[1] = true;
    input.released[2] = true;
    input.held[framework::App::KEY_LBUTTON] = true;
    host->beginFrame(input);
    host->getCursor().setNumber("x", 30);
    host->getCursor().setNumber("y", 40);
    host->update(0.01f);
    EXPECT_EQ("true true true false 1 30,40",
              eval("return tostring(keyPressed.A) .. ' ' .. tostring(keyReleased.B) .. ' ' .. "
                   "tostring(keyHold.LBUTTON) .. ' ' .. tostring(keyPressed.C) .. ' ' .. touchcount .. ' ' .. "
                   "touches['1'].x .. ',' .. touches['1'].y"));

    input = GameLua::FrameInput();
    input.touches.add({7, 1, 2});
    host->beginFrame(input);
    host->update(0.01f);
    EXPECT_EQ("false 1 1,2", eval("return tostring(keyPressed.A) .. ' ' .. touchcount .. ' ' .. "
                                  "touches['7'].x .. ',' .. touches['7'].y"));
}

// The indices the engine and the game read by name are the keys the scripts
// know by that name.
TEST(GameLuaKeyNamesTest, TheNamedKeyIndicesAreTheScriptsKeys)
{
    typedef framework::App App;
    const struct
    {
        int index;
        const char* name;
    } keys[] = {
        {App::KEY_SHIFT, "SHIFT"},       {App::KEY_CONTROL, "CONTROL"},     {App::KEY_LBUTTON, "LBUTTON"},
        {App::KEY_MBUTTON, "MBUTTON"},   {App::KEY_RBUTTON, "RBUTTON"},     {App::KEY_ADD, "ADD"},
        {App::KEY_SUBTRACT, "SUBTRACT"}, {App::KEY_VOLUME_UP, "VOLUME_UP"}, {App::KEY_VOLUME_DOWN, "VOLUME_DOWN"},
        {App::KEY_ALT, "KEY_ALT"},       {App::KEY_COUNT - 1, "KEY_ZOOM"}};
    for (const auto& key : keys)
        EXPECT_STREQ(key.name, GameLua::keyNames[key.index]) << key.index;
}

// The writes are raw sets into the very tables the scripts hold: a metatable
// on a key table sees nothing, a script's value under a key name is
// overwritten, a key a script removed comes back, and other entries stay.
TEST_F(GameLuaFrameTest, KeyTablesAreWrittenRawIntoTheTablesTheScriptsHold)
{
    start();
    eval("newindexCalls = 0 "
         "local function tamper(t) t.A = 'script' t.B = nil t.mine = 1 "
         "setmetatable(t, {__newindex = function() newindexCalls = newindexCalls + 1 end}) return t end "
         "heldKeyTables = {tamper(keyPressed), tamper(keyReleased), tamper(keyHold)}");
    GameLua::FrameInput input;
    input.pressed[2] = true;
    input.released[1] = true;
    input.held[2] = true;
    host->beginFrame(input);
    EXPECT_EQ("false,true,1 true,false,1 false,true,1 0 true",
              eval("local seen = {} for _, t in ipairs(heldKeyTables) do "
                   "seen[#seen + 1] = tostring(t.A) .. ',' .. tostring(t.B) .. ',' .. tostring(t.mine) end "
                   "return table.concat(seen, ' ') .. ' ' .. newindexCalls .. ' ' .. "
                   "tostring(heldKeyTables[1] == keyPressed and heldKeyTables[2] == keyReleased and "
                   "heldKeyTables[3] == keyHold)"));
}

TEST_F(GameLuaFrameTest, WithoutAnOSTheWindowEntriesAnswerNothing)
{
    startOn(&device, nullptr);
    eval("setResolution(400, 300) setFullScreenMode(true) captureMouse(true) setGameOn(true)");
    EXPECT_EQ("false false false ''",
              eval("return tostring(isInFullScreenMode()) .. ' ' .. tostring(isMouseCaptured()) .. ' ' .. "
                   "tostring(setMousePosition(1, 2)) .. \" '\" .. getClipboardText() .. \"'\""));
    eval("trace = ''");
    frame(0.01f);
    EXPECT_EQ("update ", eval("return trace"));
}

} // namespace
} // namespace test
