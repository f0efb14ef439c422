// The arguments of each Lua entry as docs/lua-api/descriptions.txt (the
// guide's source) describes them, for the tests that hold the entries to it:
// per argument its name, its types, whether it has a default, and for a
// table the fields its note names as "field: type".
#ifndef TESTS_COMMON_APIDESCRIPTIONS_H
#define TESTS_COMMON_APIDESCRIPTIONS_H

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace test
{

struct DescribedArgument
{
    std::string name;
    std::vector<std::string> types; // "number|string" gives both
    bool optional = false;
    std::vector<std::pair<std::string, std::string>> fields; // of a table: name, type
};

inline std::vector<std::string> splitTopLevel(const std::string& text, char separator)
{
    std::vector<std::string> items;
    std::string current;
    int depth = 0;
    for (char c : text)
    {
        if (c == separator && depth == 0)
        {
            items.push_back(current);
            current.clear();
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        current += c;
    }
    items.push_back(current);
    return items;
}

inline std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline DescribedArgument describedArgument(const std::string& item)
{
    static const std::regex ITEM(R"(^([A-Za-z_][\w.]*):\s*([a-z|]+)(\s*=\s*[^()]+?)?(?:\s*\((.*)\))?$)");
    static const std::regex FIELD(R"(([A-Za-z_]\w*):\s*(number|string|boolean|table)\b)");
    DescribedArgument argument;
    std::smatch match;
    if (!std::regex_match(item, match, ITEM))
        return argument;
    argument.name = match[1];
    std::string types = match[2];
    for (const std::string& type : splitTopLevel(types, '|'))
        argument.types.push_back(type);
    argument.optional = match[3].matched;
    if (argument.types == std::vector<std::string>{"table"} && match[4].matched)
    {
        const std::string note = match[4];
        for (auto it = std::sregex_iterator(note.begin(), note.end(), FIELD); it != std::sregex_iterator(); ++it)
            argument.fields.emplace_back((*it)[1], (*it)[2]);
    }
    return argument;
}

// Every described entry by name; an argument list of "-" is empty and "..."
// is left out.
inline std::map<std::string, std::vector<DescribedArgument>> readApiDescriptions(const std::string& path)
{
    std::map<std::string, std::vector<DescribedArgument>> entries;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const auto first = line.find(" | ");
        const auto second = line.find(" | ", first + 3);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        std::vector<DescribedArgument>& arguments = entries[line.substr(0, first)];
        const std::string list = trimmed(line.substr(first + 3, second - first - 3));
        if (list == "-")
            continue;
        for (const std::string& item : splitTopLevel(list, ','))
        {
            if (trimmed(item) != "...")
                arguments.push_back(describedArgument(trimmed(item)));
        }
    }
    return entries;
}

inline std::string apiDescriptionsPath()
{
    return std::string(BRIX_SOURCE_DIR) + "/docs/lua-api/descriptions.txt";
}

// The arguments as a Lua table constructor: {{name = "x", types = {"number"},
// optional = false, fields = {{"x", "number"}, ...}}, ...}.
inline std::string luaArguments(const std::vector<DescribedArgument>& arguments)
{
    std::string text = "{";
    for (const DescribedArgument& argument : arguments)
    {
        text += "{name = '" + argument.name + "', optional = " + (argument.optional ? "true" : "false") + ", types = {";
        for (const std::string& type : argument.types)
            text += "'" + type + "', ";
        text += "}, fields = {";
        for (const auto& field : argument.fields)
            text += "{'" + field.first + "', '" + field.second + "'}, ";
        text += "}}, ";
    }
    return text + "}";
}

} // namespace test

#endif
