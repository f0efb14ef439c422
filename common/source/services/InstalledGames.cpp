// The installed-games list: its download over HTTP and its parse.
#include "InstalledGames.h"

#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/FuncBase.h>
#include <lang/Throwable.h>
#include <lang/debugPrint.h>
#include <lang/toInt32.h>

#include <cjson/cJSON.h>

#include <exception>

namespace
{

// Owns a cJSON tree.
struct JSONTree
{
    // Null when the text does not parse as JSON.
    cJSON* root;
    explicit JSONTree(const lang::String& text) :
        root(cJSON_ParseWithLength(text.c_str(), static_cast<size_t>(text.length())))
    {
    }
    ~JSONTree() { cJSON_Delete(root); }
    // Copying is disabled so the tree is freed only once.
    JSONTree(const JSONTree&) = delete;
    JSONTree& operator=(const JSONTree&) = delete;
};

// The thread's body holds only what it writes, so the owner can go while it runs.
class DownloadBody : public lang::FuncBase
{
public:
    // Holds its own share of the result, so the result outlives the InstalledGames that started
    // it.
    DownloadBody(std::shared_ptr<BackgroundResult> result, const lang::String& address, int port, int timeoutMillis) :
        m_result(std::move(result)), m_address(address), m_port(port), m_timeoutMillis(timeoutMillis)
    {
    }
    void call() override { InstalledGames::fetch(m_address, m_port, m_timeoutMillis, *m_result); }
    // The clone shares the same result record.
    lang::FuncBase* clone() const override { return new DownloadBody(*this); }

private:
    std::shared_ptr<BackgroundResult> m_result;
    lang::String m_address;
    int m_port;
    int m_timeoutMillis;
};

} // namespace

void InstalledGames::download(const lang::String& address)
{
    std::shared_ptr<BackgroundResult> result = std::make_shared<BackgroundResult>();
    try
    {
        // Only the latest thread is kept in m_thread; each new download replaces the one held
        // before.
        m_thread = new lang::Thread(lang::Func(new DownloadBody(result, address, m_port, m_timeoutMillis)), false);
    }
    catch (const lang::Throwable&)
    {
        lang::debugPrint("Failed to create thread for installed games check.\n");
        return;
    }
    // The result is queued only after its thread starts, so a failed start leaves nothing pending.
    m_downloads.add(result);
}

void InstalledGames::fetch(const lang::String& address, int port, int timeoutMillis, BackgroundResult& result)
{
    try
    {
        net::HttpFileInputStream http(address, "", port, timeoutMillis);
        // A status other than 200 is thrown here, so it ends in the failure path below.
        if (http.getStatus() != 200)
            throw io::IOException(lang::Format("HTTP status {0} for {1}", http.getStatus(), address));
        io::ByteArrayInputStream body(http);
        // The flag is set only after the whole body has been copied.
        result.first.assignChars(body.data(), body.size());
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
    // Publishes after every field is written, on success and on failure alike, so each started
    // download answers exactly once.
    result.publish();
}

void InstalledGames::deliver(const Delivery& deliver)
{
    // i advances only when the entry stays. A removal shifts the next entry into slot i.
    for (int i = 0; i < m_downloads.size();)
    {
        // The local copy keeps the record alive after it is removed from the list.
        std::shared_ptr<BackgroundResult> download = m_downloads[i];
        if (!download->take())
        {
            ++i;
            continue;
        }
        m_downloads.remove(i);
        if (!download->flag)
        {
            lang::debugPrint("Failed to load possible installed apps\n");
            continue;
        }
        try
        {
            // The text is checked here first because parse would swallow a malformed list and
            // return the empty text. Without this check, malformed text would still be delivered.
            JSONTree tree(download->first);
            if (!tree.root)
                throw lang::Exception(lang::Format("Malformed response"));
            // The overload that writes m_number runs before deliver reads m_number.
            lang::String installed = parse(download->first);
            deliver(installed, m_number, download->first);
        }
        catch (const lang::Throwable&)
        {
            lang::debugPrint("Received an invalid game list JSON from the server\n");
        }
    }
}

lang::String InstalledGames::parse(const lang::String& text, int& number)
{
    JSONTree tree(text);
    try
    {
        if (!tree.root)
            throw lang::Exception(lang::Format("Malformed response"));
        const cJSON* ttl = cJSON_GetObjectItemCaseSensitive(tree.root, "ttl");
        // A missing or non-numeric "ttl" gives 0. number is set before the games are checked, so a
        // list that fails on a game entry still updates it.
        number = cJSON_IsNumber(ttl) ? lang::clampToInt32(ttl->valuedouble) : 0;
        const cJSON* gameCount = cJSON_GetObjectItemCaseSensitive(tree.root, "gameCount");
        // The entries are read by name: a gameCount of 2 reads "game_0" and "game_1".
        int count = cJSON_IsNumber(gameCount) ? lang::clampToInt32(gameCount->valuedouble) : 0;
        for (int i = 0; i < count; ++i)
        {
            const cJSON* game =
                cJSON_GetObjectItemCaseSensitive(tree.root, lang::Format("game_{0,d}", i).toString().c_str());
            // A missing game entry gives a null object, so its name is null and the list counts as
            // malformed.
            const cJSON* name = cJSON_GetObjectItemCaseSensitive(game, "name");
            if (!cJSON_IsString(name) || !name->valuestring)
                throw lang::Exception(lang::Format("Malformed response"));
            // No launcher on this platform finds a game installed.
        }
        // Always empty, because no game is ever found installed.
        return "";
    }
    catch (const lang::Exception&)
    {
        lang::debugPrint("Failed to parse possible installed games JSON\n");
        return "";
    }
}
