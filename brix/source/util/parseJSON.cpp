// Parse with cJSON, walk, and free the tree even when the visitor throws.
#include <util/parseJSON.h>

#include <util/JSONVisitor.h>
#include <util/walkJSON.h>

#include <lang/Exception.h>

#include <cjson/cJSON.h>

#include <memory>

namespace util
{

void parseJSON(const char* text, JSONVisitor& visitor)
{
    if (text == nullptr)
        return;

    // The position comes back through the call, not cJSON's global error pointer.
    const char* stop = nullptr;
    std::unique_ptr<cJSON, void (*)(cJSON*)> root(cJSON_ParseWithOpts(text, &stop, 0), cJSON_Delete);
    if (!root)
        throw lang::Exception(lang::Format("JSON parsing failed here: {0}", stop != nullptr ? stop : text));

    visitor.beginDocument();
    walkJSON(root->child, visitor);
    visitor.endDocument();
}

} // namespace util
