// Fuzz target: an effect file and the files it names, all from the input,
// read by the effect parser with file reading and program building behind its
// environment (no display). The input is the effect text, then for each
// further file a 0x01 byte, its name, a line feed and its text.
#include "silenceDebugOutput.h"

#include <gr/gl/GL_EffectParser.h>
#include <gr/gl/GL_Shader.h>
#include <io/FileNotFoundException.h>
#include <io/PathName.h>
#include <lang/Format.h>
#include <lang/Throwable.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>

namespace
{

const char* const FOLDER = "fuzz/";

class InputEnvironment : public gr::GL_EffectParser::Environment
{
public:
    explicit InputEnvironment(const std::string& input)
    {
        size_t start = 0;
        std::string name = "main.fx";
        for (;;)
        {
            const size_t next = input.find('\x01', start);
            m_files[name] = input.substr(start, next == std::string::npos ? std::string::npos : next - start);
            if (next == std::string::npos)
                break;
            const size_t lineEnd = input.find('\n', next + 1);
            if (lineEnd == std::string::npos)
                break;
            name = input.substr(next + 1, lineEnd - next - 1);
            start = lineEnd + 1;
        }
    }

    lang::Array<char> readFile(const lang::String& fileName) override
    {
        std::string name = fileName.c_str();
        if (name.compare(0, std::strlen(FOLDER), FOLDER) == 0)
            name = name.substr(std::strlen(FOLDER));
        auto it = m_files.find(name);
        if (it == m_files.end())
            throw io::FileNotFoundException(lang::Format("Failed to open {0}", fileName));
        lang::Array<char> text(static_cast<int>(it->second.size()) + 1, 0);
        if (!it->second.empty())
            std::memcpy(text.data(), it->second.data(), it->second.size());
        return text;
    }
    unsigned compileVertexShader(const lang::Array<char>& source, const lang::String&) override
    {
        return checked(source);
    }
    unsigned compileFragmentShader(const lang::Array<char>& source, const lang::String&) override
    {
        return checked(source);
    }
    void deleteShader(unsigned) override {}
    void link(gr::GL_Shader_Platform&, unsigned, unsigned) override {}

private:
    std::map<std::string, std::string> m_files;
    unsigned m_next = 1;

    // The source ends in its one NUL, as a compiler expects it.
    unsigned checked(const lang::Array<char>& source)
    {
        if (source.size() < 1 || source[source.size() - 1] != 0)
            __builtin_trap();
        return m_next++;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::silenceDebugOutput();
    InputEnvironment environment(std::string(reinterpret_cast<const char*>(data), size));
    try
    {
        lang::Ptr<gr::GL_Shader> effect =
            new gr::GL_Shader(nullptr, lang::String(FOLDER) + "main.fx", "main", 0, environment);
        effect->setTechnique("Default");
        effect->hasTechnique("T");
    }
    catch (const lang::Throwable&)
    {
    }
    return 0;
}
