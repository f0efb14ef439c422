// Depth-first walk of cJSON siblings into visitor events.
#include <util/walkJSON.h>

#include <util/JSONVisitor.h>

#include <cjson/cJSON.h>

namespace util
{

void walkJSON(const cJSON* first, JSONVisitor& visitor)
{
    for (const cJSON* node = first; node != nullptr; node = node->next)
    {
        const char* name = node->string;
        // The low byte is the value kind; the flags above it say who owns what.
        switch (node->type & 0xFF)
        {
        case cJSON_False:
            visitor.visitBoolean(name, false);
            break;
        case cJSON_True:
            visitor.visitBoolean(name, true);
            break;
        case cJSON_NULL:
            visitor.visitNull(name);
            break;
        case cJSON_Number:
            visitor.visitNumber(name, node->valuedouble);
            break;
        case cJSON_String:
            visitor.visitString(name, node->valuestring != nullptr ? node->valuestring : "");
            break;
        case cJSON_Array:
            visitor.beginArray(name);
            walkJSON(node->child, visitor);
            visitor.endArray();
            break;
        case cJSON_Object:
            visitor.beginObject(name);
            walkJSON(node->child, visitor);
            visitor.endObject();
            break;
        default:
            // Raw text and invalid nodes never come out of the parser.
            break;
        }
    }
}

} // namespace util
