// The script host's data utilities and the host around the game: the debug
// log, screen captures, dates, JSON import, export, hash and difference,
// Base64, the update check, the installed-games download and its list, the
// window and clipboard, and the debug console's entries.
#include "GameLua.h"

#include "GameApp.h"

#include <framework/OSInterface.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/FuncBase.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lua/JSONExporter.h>
#include <lua/JSONImporter.h>
#include <lua/LuaState.h>
#include <net/HttpFileInputStream.h>
#include <platform/ExecutablePath.h>
#include <platform/ProcessLauncher.h>
#include <util/JSONHash.h>
#include <util/decodeBase64.h>
#include <util/diffJSONMembers.h>
#include <util/parseJSON.h>
#include <util/sortJSONMembers.h>

#include <cjson/cJSON.h>

#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace
{

// ---------------------------------------------------------------- dates

// A date table as local calendar time; absent fields of the day read as 0,
// the time of day only where it is a number, out-of-range fields normalised.
int64_t calendarTime(const lua::LuaTable& date)
{
    std::tm broken{};
    // With isdst set to 0, mktime reads the fields as standard time.
    broken.tm_isdst = 0;
    // Offset before the clamp: a year at the end of the int range has no room below it.
    broken.tm_year = lua::LuaObject::toInteger(date.getNumber("year") - 1900);
    // The table's months start at 1 and tm_mon starts at 0, so month 3 becomes 2. An absent day of
    // 0 normalises to the last day of the month before.
    broken.tm_mon = lua::LuaObject::toInteger(date.getNumber("month") - 1);
    broken.tm_mday = lua::LuaObject::toInteger(date.getNumber("day"));
    if (date.isNumber("hour"))
        broken.tm_hour = lua::LuaObject::toInteger(date.getNumber("hour"));
    if (date.isNumber("minutes"))
        broken.tm_min = lua::LuaObject::toInteger(date.getNumber("minutes"));
    if (date.isNumber("seconds"))
        broken.tm_sec = lua::LuaObject::toInteger(date.getNumber("seconds"));
    // mktime fills in the normalised fields and returns seconds since the epoch.
    return static_cast<int64_t>(std::mktime(&broken));
}

// The difference of the date tables at stack positions 1 and 2, in seconds.
int64_t differenceOfArguments(lua::LuaState* state)
{
    // The first argument is the later date, so the result is negative when the arguments come in
    // the other order.
    lua::LuaTable later = state->toTable(1);
    lua::LuaTable earlier = state->toTable(2);
    return calendarTime(later) - calendarTime(earlier);
}

// ---------------------------------------------------------------- JSON

// Owns a cJSON tree.
struct JSONTree
{
    // The tree may be null, because cJSON_Delete does nothing for a null item.
    cJSON* root;
    explicit JSONTree(cJSON* root) : root(root) {}
    ~JSONTree() { cJSON_Delete(root); }
    JSONTree(const JSONTree&) = delete;
    JSONTree& operator=(const JSONTree&) = delete;
};

cJSON* parseWhole(const lang::String& text)
{
    // The explicit length bounds the parse to the string's own bytes. Malformed text gives null.
    return cJSON_ParseWithLength(text.c_str(), static_cast<size_t>(text.length()));
}

// ---------------------------------------------------------------- updater

enum UpdaterMode
{
    UPDATER_CHECK,
    UPDATER_UPDATE
};

std::unique_ptr<platform::Process> startUpdater(UpdaterMode mode)
{
    // The updater is looked for beside the game's executable. The first argument repeats its name,
    // and the second picks check-only or update.
    std::string program = platform::executableFolder() + "/updater.exe";
    std::vector<std::string> arguments = {"updater.exe", mode == UPDATER_CHECK ? "/justcheck" : "/checknow"};
    // Callers treat a null process as an updater that did not start.
    return platform::ProcessLauncher::current().start(program, arguments, nullptr);
}

// The thread bodies hold only what their job writes, so the host can go
// while they run.
class UpdateCheckBody : public lang::FuncBase
{
public:
    UpdateCheckBody(std::shared_ptr<UpdateCheckResult> result, int waitMillis) :
        m_result(std::move(result)), m_waitMillis(waitMillis)
    {
    }
    void call() override { GameLua::runUpdateCheck(*m_result, m_waitMillis); }
    // Copies share the same result object, so whichever copy runs writes where the host reads.
    lang::FuncBase* clone() const override { return new UpdateCheckBody(*this); }

private:
    std::shared_ptr<UpdateCheckResult> m_result;
    int m_waitMillis;
};

class InstalledGamesBody : public lang::FuncBase
{
public:
    InstalledGamesBody(std::shared_ptr<BackgroundResult> result, const lang::String& address, int port,
                       int timeoutMillis) :
        m_result(std::move(result)),
        m_address(address), m_port(port), m_timeoutMillis(timeoutMillis)
    {
    }
    // The download works only on its own copies and the shared result, never on the host.
    void call() override { GameLua::fetchInstalledGames(m_address, m_port, m_timeoutMillis, *m_result); }
    lang::FuncBase* clone() const override { return new InstalledGamesBody(*this); }

private:
    std::shared_ptr<BackgroundResult> m_result;
    lang::String m_address;
    int m_port;
    int m_timeoutMillis;
};

} // namespace

void GameLua::print(const lang::String& text)
{
    // The text is passed as an argument to %s, so percent signs in it are printed as they are.
    lang::debugPrint("%s", text.c_str());
}

void GameLua::captureScreen(const lang::String& fileName)
{
    // This only records the request; the capture is left to the code that reads
    // m_captureRequested.
    m_captureRequested = true;
    m_captureFileName = fileName;
}

// ---------------------------------------------------------------- dates

lua::LuaTable GameLua::getCurrentTime()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes into local, not into shared static storage.
    localtime_r(&now, &local);
    lua::LuaTable date(getState());
    date.setNumber("year", static_cast<float>(local.tm_year + 1900));
    date.setNumber("month", static_cast<float>(local.tm_mon + 1));
    date.setNumber("day", static_cast<float>(local.tm_mday));
    date.setNumber("hour", static_cast<float>(local.tm_hour));
    date.setNumber("minutes", static_cast<float>(local.tm_min));
    date.setNumber("seconds", static_cast<float>(local.tm_sec));
    return date;
}

int GameLua::getTimeDifference(lua::LuaState* state)
{
    int64_t difference = differenceOfArguments(state);
    // The sign is dropped, so the fields are the same in either argument order. For example, 90061
    // seconds gives days 1, hours 1, minutes 1 and seconds 1.
    uint32_t seconds = static_cast<uint32_t>(difference < 0 ? -difference : difference);
    lua::LuaTable result(state);
    result.setNumber("days", static_cast<float>(seconds / 86400));
    result.setNumber("hours", static_cast<float>(seconds / 3600 % 24));
    result.setNumber("minutes", static_cast<float>(seconds / 60 % 60));
    result.setNumber("seconds", static_cast<float>(seconds % 60));
    // The Lua function returns exactly one value, the table.
    state->pushTable(&result);
    return 1;
}

int GameLua::getTimeDifferenceInSeconds(lua::LuaState* state)
{
    int64_t difference = differenceOfArguments(state);
    // Unlike getTimeDifference, this keeps the sign.
    lua_pushnumber(state->getLua(), static_cast<lua_Number>(difference));
    return 1;
}

// ---------------------------------------------------------------- JSON and Base64

void GameLua::importJSONToLuaTable(const lang::String& text, const lang::String& fieldName)
{
    lua::LuaTable table = getTable(fieldName);
    lua::JSONImporter importer(&table);
    // parseJSON drives the importer, which fills the host's table stored under fieldName.
    util::parseJSON(text.c_str(), importer);
}

lang::String GameLua::exportLuaTableAsJSON(const lang::String& fieldName)
{
    try
    {
        lua::LuaTable table = getTable(fieldName);
        lua::JSONExporter exporter;
        exporter.beginVisit();
        table.accept(exporter);
        exporter.endVisit();
        return exporter.toString();
    }
    catch (const lang::Exception&)
    {
        lang::debugPrint("AN EXCEPTION WAS THROWN\n");
        return "";
    }
}

lang::String GameLua::getJSONHash(const lang::String& text)
{
    util::JSONHash hash;
    util::parseJSON(text.c_str(), hash);
    return lang::Format("{0,d}", hash.hash).toString();
}

lang::String GameLua::getJSONDiff(const lang::String& oldName, const lang::String& newName)
{
    lang::String oldText = exportLuaTableAsJSON(oldName);
    lang::String newText = exportLuaTableAsJSON(newName);
    // If either export failed, its tree is null and the difference stays an empty object, "{}".
    JSONTree oldTree(parseWhole(oldText));
    JSONTree newTree(parseWhole(newText));
    // Members are sorted on both sides so the difference compares them in the same order.
    util::sortJSONMembers(oldTree.root);
    util::sortJSONMembers(newTree.root);
    JSONTree diff(cJSON_CreateObject());
    if (!diff.root)
        throw lang::OutOfMemoryException();
    if (oldTree.root && newTree.root)
        util::diffJSONMembers(oldTree.root->child, newTree.root->child, diff.root);
    // The printed text is cJSON's allocation; it is copied into result and then freed with
    // cJSON_free.
    char* printed = cJSON_PrintUnformatted(diff.root);
    if (!printed)
        throw lang::OutOfMemoryException();
    lang::String result(printed);
    cJSON_free(printed);
    return result;
}

lang::String GameLua::decodeBase64(const lang::String& text)
{
    lang::Array<char> bytes;
    // Input that fails to decode gives an empty string.
    if (!util::decodeBase64(text.length(), text.c_str(), bytes))
        return "";
    int length = 0;
    // The result stops at the first zero byte. Bytes after it are dropped, and so are all the
    // bytes when the data starts with one.
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    lang::String result;
    result.assignChars(bytes.data(), length);
    return result;
}

// ---------------------------------------------------------------- the updater

void GameLua::checkForUpdates()
{
    // One check at a time: the previous one ends before the next writes the same result.
    m_updateCheckThread = nullptr;
    m_updateCheckThread = new lang::Thread(lang::Func(new UpdateCheckBody(m_updateCheck, m_updaterWaitMillis)), true);
}

void GameLua::runUpdateCheck(UpdateCheckResult& result, int waitMillis)
{
    std::unique_ptr<platform::Process> updater = startUpdater(UPDATER_CHECK);
    int code = 0;
    // An updater that does not start or is still running gives no answer (it
    // is left to run), and an earlier answer not yet delivered is dropped.
    if (!updater || !updater->waitForExit(waitMillis) || !updater->exitCode(code))
    {
        result.withdraw();
        return;
    }
    // Exit code 0 is reported as true; any other code is reported as false.
    result.answer(code == 0);
}

void GameLua::callVersionUpdater()
{
    // If the update cannot be launched, any pending check answer is withdrawn.
    if (!startUpdater(UPDATER_UPDATE))
        m_updateCheck->withdraw();
}

// ---------------------------------------------------------------- installed games

void GameLua::checkInstalledAppsOnline(const lang::String& address)
{
    // Each download gets its own result, shared with its thread.
    std::shared_ptr<BackgroundResult> result = std::make_shared<BackgroundResult>();
    try
    {
        // If the thread cannot be created, the result is never queued, so nothing waits on it.
        m_installedGamesThread = new lang::Thread(
            lang::Func(new InstalledGamesBody(result, address, m_httpPort, m_httpTimeoutMillis)), false);
    }
    catch (const lang::Throwable&)
    {
        lang::debugPrint("Failed to create thread for installed games check.\n");
        return;
    }
    // The queued result is polled by deliverInstalledGames.
    m_installedGamesDownloads.add(result);
}

void GameLua::fetchInstalledGames(const lang::String& address, int port, int timeoutMillis, BackgroundResult& result)
{
    try
    {
        net::HttpFileInputStream http(address, "", port, timeoutMillis);
        // A status other than 200 is turned into an exception so that it takes the same failure
        // path as a broken connection.
        if (http.getStatus() != 200)
            throw io::IOException(lang::Format("HTTP status {0} for {1}", http.getStatus(), address));
        io::ByteArrayInputStream body(http);
        result.first.assignChars(body.data(), body.size());
        // The flag marks success; it is set to false on every failure, and the result is published
        // in both cases.
        result.flag = true;
    }
    catch (const std::exception&)
    {
        result.flag = false;
    }
    catch (const lang::Throwable&)
    {
        result.flag = false;
    }
    result.publish();
}

void GameLua::deliverInstalledGames()
{
    // i advances only past results that are not ready yet. Removing an entry moves the next one
    // into slot i.
    for (int i = 0; i < m_installedGamesDownloads.size();)
    {
        std::shared_ptr<BackgroundResult> download = m_installedGamesDownloads[i];
        // Results whose take() returns true are handled on this pass; the others wait for a later
        // one.
        if (!download->take())
        {
            ++i;
            continue;
        }
        m_installedGamesDownloads.remove(i);
        if (!download->flag)
        {
            lang::debugPrint("Failed to load possible installed apps\n");
            continue;
        }
        try
        {
            // The response is parsed here only to reject malformed JSON before it reaches the
            // script.
            JSONTree tree(parseWhole(download->first));
            if (!tree.root)
                throw lang::Exception(lang::Format("Malformed response"));
            lang::String installed = parseInstalledGames(download->first);
            // The script receives the parsed list, the stored number and the raw response text.
            call("setInstalledApps", installed, m_installedGamesNumber, download->first);
        }
        catch (const lang::Throwable&)
        {
            lang::debugPrint("Received an invalid game list JSON from the server\n");
        }
    }
}

lang::String GameLua::parseInstalledGames(const lang::String& text, int& number)
{
    // The tree is created outside the try, so it is deleted on both the return and the catch path.
    JSONTree tree(parseWhole(text));
    try
    {
        if (!tree.root)
            throw lang::Exception(lang::Format("Malformed response"));
        const cJSON* ttl = cJSON_GetObjectItemCaseSensitive(tree.root, "ttl");
        // A ttl that is missing or not a number gives 0; any other value is clamped to the int
        // range.
        number = cJSON_IsNumber(ttl) ? lang::clampToInt32(ttl->valuedouble) : 0;
        const cJSON* gameCount = cJSON_GetObjectItemCaseSensitive(tree.root, "gameCount");
        int count = cJSON_IsNumber(gameCount) ? lang::clampToInt32(gameCount->valuedouble) : 0;
        // Games are read as the members game_0 to game_{count-1}. For example, a gameCount of 2
        // reads game_0 and game_1. A game that is missing or has no string name rejects the whole
        // response.
        for (int i = 0; i < count; ++i)
        {
            const cJSON* game =
                cJSON_GetObjectItemCaseSensitive(tree.root, lang::Format("game_{0,d}", i).toString().c_str());
            const cJSON* name = cJSON_GetObjectItemCaseSensitive(game, "name");
            if (!cJSON_IsString(name) || !name->valuestring)
                throw lang::Exception(lang::Format("Malformed response"));
            // No launcher on this platform finds a game installed.
        }
        return "";
    }
    catch (const lang::Exception&)
    {
        lang::debugPrint("Failed to parse possible installed games JSON\n");
        return "";
    }
}

void GameLua::checkInstalledAppsOffline(const lang::String& text)
{
    // The offline path parses the text it is given, with no download or thread.
    call("setInstalledAppsOffline", parseInstalledGames(text));
}

// ---------------------------------------------------------------- window and clipboard

void GameLua::setResolution(int width, int height)
{
    // getOS() may be null. Each window and clipboard call then does nothing or returns false or an
    // empty string.
    if (m_app->getOS())
        m_app->getOS()->setWindowSize(width, height);
}

void GameLua::setFullScreenMode(bool on)
{
    if (m_app->getOS())
        m_app->getOS()->setFullscreen(on);
}

bool GameLua::isInFullScreenMode()
{
    return m_app->getOS() && m_app->getOS()->isFullscreen();
}

void GameLua::captureMouse(bool on)
{
    if (m_app->getOS())
        m_app->getOS()->setMouseCapture(on);
}

bool GameLua::isMouseCaptured()
{
    return m_app->getOS() && m_app->getOS()->isMouseCaptured();
}

bool GameLua::setMousePosition(int x, int y)
{
    return m_app->getOS() && m_app->getOS()->setMousePosition(x, y);
}

lang::String GameLua::getClipboardText()
{
    return m_app->getOS() ? m_app->getOS()->getClipboardText() : lang::String("");
}

// ---------------------------------------------------------------- debug console

void GameLua::activateDebugConsole(const lang::String& text)
{
    // The console itself handles activation; this only forwards the text.
    m_debugConsole->activate(text);
}

void GameLua::deactivateDebugConsole()
{
    m_debugConsole->deactivate();
}
