// Test helper shared by the test folders and the benchmarks: the smallest
// content folder the game starts on (its configuration, the two shipped
// tables, the game logic with the functions the host calls, the effect
// files), with the scripts encrypted as shipped games have them.
#ifndef TESTS_SUPPORT_MINIMALGAME_H
#define TESTS_SUPPORT_MINIMALGAME_H

#include <framework/AppConfig.h>
#include <lang/Array.h>
#include <util/FileCipher.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace test
{

// The host's script functions, with body as the frame update "update(dt, t)"
// and extra after them.
inline std::string minimalGameLogic(const std::string& body, const std::string& extra = "")
{
    return "function updateValues() end\n"
           "function createStartUpAssets() end\n"
           "function applyForcesAtPhysicsStep() end\n"
           "function removeBlocks() end\n"
           "function clearLuaForceFunctions() end\n"
           "function calculatePlaytime() settings.playtime = (settings.playtime or 0) + 7 end\n"
           "function gamePaused() end\n"
           "function gameResumed() end\n"
           "function resolutionChanged(w, h) end\n"
           "function update(dt, t)\n" +
           body + "\nend\n" + extra;
}

// Encrypted with the built-in resource key.
inline void writeShippedScript(const std::string& path, const std::string& text)
{
    lang::Array<char> plain;
    plain.resize(static_cast<int>(text.size()));
    std::copy(text.begin(), text.end(), plain.data());
    lang::Array<char> out;
    util::FileCipher cipher;
    util::FileCipher::encrypt(out, cipher, framework::GameConfig().resourceFileKey, plain);
    std::ofstream(path, std::ios::binary).write(out.data(), out.size());
}

// config is the text of config.lua; its paths must be these:
// datapath ".", scriptPath "scripts", commonScriptPath "common", shaderPath "shaders".
inline void writeMinimalGame(const std::string& folder, const std::string& config, const std::string& gameLogic)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder + "/scripts");
    fs::create_directories(folder + "/common");
    fs::create_directories(folder + "/shaders");
    fs::copy(std::string(BRIX_SOURCE_DIR) + "/shaders/GL2", folder + "/shaders/GL2",
             fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    std::ofstream(folder + "/config.lua", std::ios::binary) << config;
    writeShippedScript(folder + "/scripts/starLimits.lua", "level1 = 3");
    writeShippedScript(folder + "/scripts/blocks.lua", "stone = {mass = 2}");
    writeShippedScript(folder + "/common/gamelogic.lua", gameLogic);
}

// The configuration lines the minimal game's paths need.
inline std::string minimalGamePaths()
{
    return "datapath = \".\"\nscriptPath = \"scripts\"\ncommonScriptPath = \"common\"\nshaderPath = \"shaders\"\n";
}

} // namespace test

#endif
