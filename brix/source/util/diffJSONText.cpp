// The text form of the JSON difference: parse, sort, diff, print.
#include <util/diffJSONMembers.h>
#include <util/diffJSONText.h>
#include <util/sortJSONMembers.h>

#include <lang/OutOfMemoryException.h>

#include <cjson/cJSON.h>

#include <cstddef>
#include <memory>

namespace util
{

namespace
{

typedef std::unique_ptr<cJSON, void (*)(cJSON*)> Tree;

// The document's tree; null when the text is no JSON.
Tree parseWhole(const lang::String& text)
{
    return Tree(cJSON_ParseWithLength(text.c_str(), static_cast<size_t>(text.length())), cJSON_Delete);
}

} // namespace

lang::String diffJSONText(const lang::String& oldText, const lang::String& newText)
{
    Tree oldTree = parseWhole(oldText);
    Tree newTree = parseWhole(newText);
    sortJSONMembers(oldTree.get());
    sortJSONMembers(newTree.get());
    // Declared after the trees, so it is freed before them: it borrows the new tree's content.
    Tree diff(cJSON_CreateObject(), cJSON_Delete);
    if (!diff)
        throw lang::OutOfMemoryException();
    if (oldTree && newTree)
        diffJSONMembers(oldTree->child, newTree->child, diff.get());
    std::unique_ptr<char, void (*)(void*)> printed(cJSON_PrintUnformatted(diff.get()), cJSON_free);
    if (!printed)
        throw lang::OutOfMemoryException();
    return lang::String(printed.get());
}

} // namespace util
