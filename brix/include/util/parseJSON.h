// Parses JSON text and hands the document to a util::JSONVisitor.
#ifndef UTIL_PARSEJSON_H
#define UTIL_PARSEJSON_H

namespace util
{

class JSONVisitor;

// beginDocument, the events of the root's children (a root object's members
// arrive at the top level, a root array's elements with null names, a root
// scalar gives no events), endDocument. A null text does nothing. Text that
// does not parse throws lang::Exception "JSON parsing failed here: {0}" with
// the rest of the text from where parsing stopped.
void parseJSON(const char* text, JSONVisitor& visitor);

} // namespace util

#endif
