// The JSON event driver: event order for each root kind, names, numbers, the
// parse-error position, and the tree freed when a visitor throws.
#include "JSONTestSupport.h"

#include <util/JSONVisitor.h>
#include <util/parseJSON.h>
#include <util/walkJSON.h>

#include <lang/Exception.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Writes one token per event: name:value, [ ], { }, < > for the document.
class Recorder : public util::JSONVisitor
{
public:
    // Each event appends one token and a space, except endDocument, which appends a bare ">";
    // tests compare the whole string, so event order and count are both checked.
    std::string log;

    void visitNull(const char* name) override { item(name, "null"); }
    void visitBoolean(const char* name, bool value) override { item(name, value ? "true" : "false"); }
    void visitNumber(const char* name, double value) override
    {
        char text[40];
        // %.17g gives enough digits to carry a double exactly and drops trailing zeros, so -2.5e3
        // logs as -2500 and 1 as 1.
        snprintf(text, sizeof(text), "%.17g", value);
        item(name, text);
    }
    void visitString(const char* name, const char* value) override { item(name, std::string("'") + value + "'"); }
    void beginObject(const char* name) override { item(name, "{"); }
    void endObject() override { log += "} "; }
    void beginArray(const char* name) override { item(name, "["); }
    void endArray() override { log += "] "; }
    void beginDocument() override { log += "< "; }
    void endDocument() override { log += ">"; }

private:
    void item(const char* name, const std::string& value)
    {
        // A null name, as for array elements, logs as "-:". For example, an array element true
        // logs as "-:true ".
        log += (name ? std::string(name) + ":" : std::string("-:")) + value + " ";
    }
};

// Throws at the first string event, so log keeps every event before it; the parse test uses this
// to end the walk partway through the tree.
class ThrowingVisitor : public Recorder
{
public:
    void visitString(const char*, const char*) override { throw lang::Exception(lang::Format("stop")); }
};

} // namespace

TEST(ParseJSON, EventsFollowTheDocumentAndTheRootGetsNoBeginOrEnd)
{
    struct Case
    {
        const char* text;
        const char* events;
    };
    // Member and element events are recorded, but the root container never gets its own begin or
    // end event. A scalar or empty root therefore logs only "< >".
    const Case cases[] = {
        {"{\"a\":1,\"b\":[true,null,\"x\"]}", "< a:1 b:[ -:true -:null -:'x' ] >"},
        {"[1,{\"k\":false},[]]", "< -:1 -:{ k:false } -:[ ] >"},
        {"{\"o\":{\"p\":{}},\"n\":-2.5e3}", "< o:{ p:{ } } n:-2500 >"},
        {"\"just a string\"", "< >"},
        {"42", "< >"},
        {"{}", "< >"},
        {"  {\"u\":\"\\u00e9\\n\"}  ", "< u:'\xc3\xa9\n' >"},
        // Members keep the document's order, duplicates included.
        {"{\"z\":1,\"a\":2,\"z\":3}", "< z:1 a:2 z:3 >"},
    };
    for (const Case& c : cases)
    {
        // A fresh Recorder per case keeps one case's events out of the next case's log.
        Recorder recorder;
        util::parseJSON(c.text, recorder);
        EXPECT_EQ(c.events, recorder.log) << c.text;
    }
}

TEST(ParseJSON, NullTextDoesNothing)
{
    Recorder recorder;
    util::parseJSON(nullptr, recorder);
    EXPECT_EQ("", recorder.log);
}

TEST(ParseJSON, FailureNamesTheRestOfTheTextFromWhereParsingStopped)
{
    QuietDebug quiet;
    struct Case
    {
        const char* text;
        const char* rest;
    };
    // rest is the text from where parsing stopped to the end. It is empty when the text ends
    // early, as for "[1,2" and for empty text.
    const Case cases[] = {
        {"{\"a\":1,\"b\":tru}", "tru}"}, {"[1,2", ""}, {"{\"a\" 1}", "1}"}, {"", ""}, {"nope", "nope"},
    };
    for (const Case& c : cases)
    {
        Recorder recorder;
        try
        {
            util::parseJSON(c.text, recorder);
            ADD_FAILURE() << "parsed: " << c.text;
        }
        catch (const lang::Exception& e)
        {
            EXPECT_EQ(std::string("JSON parsing failed here: ") + c.rest, messageOf(e)) << c.text;
        }
        // Nothing reaches the visitor from a text that does not parse.
        EXPECT_EQ("", recorder.log) << c.text;
    }
}

TEST(ParseJSON, VisitorExceptionLeavesWithTheTreeFreed)
{
    QuietDebug quiet;
    ThrowingVisitor visitor;
    // The sanitizer build reports the tree as a leak if it were kept.
    EXPECT_THROW(util::parseJSON("{\"a\":[1,2,{\"b\":\"x\"}]}", visitor), lang::Exception);
    // The last event logged is the object's opening brace, just before b's string throws. No
    // endDocument or closing brackets follow.
    EXPECT_EQ("< a:[ -:1 -:2 -:{ ", visitor.log);
}

TEST(WalkJSON, WalksASiblingListAndIgnoresTheReferenceFlag)
{
    JSONTree tree = parseTree("{\"a\":[1],\"b\":\"s\"}");
    ASSERT_TRUE(tree);
    // A reference node shares another node's content and walks like it.
    cJSON* reference = cJSON_CreateArrayReference(cJSON_GetObjectItem(tree.get(), "a")->child);
    cJSON_AddItemToObject(tree.get(), "c", reference);
    Recorder recorder;
    // Starting at the root's first child walks the member list in order without beginDocument or
    // endDocument, so the log has no "<" or ">".
    util::walkJSON(tree->child, recorder);
    EXPECT_EQ("a:[ -:1 ] b:'s' c:[ -:1 ] ", recorder.log);

    Recorder none;
    // A null start gives no events at all.
    util::walkJSON(nullptr, none);
    EXPECT_EQ("", none.log);
}
