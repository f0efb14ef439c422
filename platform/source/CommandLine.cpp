// Quoting an argument vector for a Windows command line: backslashes are
// plain characters except in a run that ends at a double quote, where each
// pair stands for one backslash and an odd one escapes the quote.
#include <platform/CommandLine.h>

namespace platform
{

namespace
{

bool needsQuotes(const std::string& argument)
{
    return argument.empty() || argument.find_first_of(" \t\n\v\"") != std::string::npos;
}

void appendQuoted(std::string& line, const std::string& argument)
{
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument)
    {
        if (c == '\\')
        {
            ++backslashes;
            continue;
        }
        if (c == '"')
            line.append(backslashes * 2 + 1, '\\');
        else
            line.append(backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    // Before the closing quote every backslash is doubled, or it would
    // escape the quote.
    line.append(backslashes * 2, '\\');
    line += '"';
}

} // namespace

std::string commandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
    {
        if (!line.empty())
            line += ' ';
        if (needsQuotes(argument))
            appendQuoted(line, argument);
        else
            line += argument;
    }
    return line;
}

} // namespace platform
