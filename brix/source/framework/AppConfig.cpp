// The program-wide settings record, the game's paths and keys, and the
// renderer names.
#include <framework/AppConfig.h>

namespace framework
{

namespace
{

// Files written by one build must be read with the same keys; a deployment
// that wants its own sets them in its configuration.
const char BUILT_IN_RESOURCE_KEY[] = "10af3a4ce36948fed2aa3f26997a0928d19f66158d8ff870dcf04011603323b1";
const char BUILT_IN_SAVE_KEY[] = "fea5b12d37fd0e437cdff2480329aec6fa00dead1e3123c0066700913d902a52";

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

const char* const RENDERER_NAMES[gr::Context::RENDERER_COUNT] = {"dx",    "egl", "psp", "sw",    "n3d",
                                                                 "gles2", "gl1", "gl2", "openvg"};

GameConfig::GameConfig()
{
    parseKey(BUILT_IN_RESOURCE_KEY, resourceFileKey);
    parseKey(BUILT_IN_SAVE_KEY, saveFileKey);
}

AppConfig& appConfig()
{
    static AppConfig config;
    return config;
}

GameConfig& gameConfig()
{
    static GameConfig config;
    return config;
}

bool parseKey(const lang::String& text, lang::Array<char>& key)
{
    if (text.length() != 2 * GameConfig::KEY_SIZE)
        return false;
    lang::Array<char> bytes(GameConfig::KEY_SIZE, 0);
    for (int i = 0; i < GameConfig::KEY_SIZE; ++i)
    {
        int high = hexDigit(text[2 * i]);
        int low = hexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    key = bytes;
    return true;
}

} // namespace framework
