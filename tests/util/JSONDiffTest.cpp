// Member sort and the difference documents, printed as the script host hands
// them to the scripts (cJSON without formatting).
#include "JSONTestSupport.h"

#include <util/diffJSONMembers.h>
#include <util/diffJSONText.h>
#include <util/diffJSONValue.h>
#include <util/sortJSONMembers.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string sorted(const char* text)
{
    JSONTree tree = parseTree(text);
    if (!tree)
        return "<no parse>";
    util::sortJSONMembers(tree.get());
    return printUnformatted(tree.get());
}

std::string diffOf(const char* oldText, const char* newText)
{
    return util::diffJSONText(oldText, newText).c_str();
}

} // namespace

TEST(SortJSONMembers, OrdersObjectsAtEveryDepthByteWiseAndKeepsArrayOrder)
{
    struct Case
    {
        const char* text;
        const char* sorted;
    };
    const Case cases[] = {
        {"{\"c\":1,\"a\":2,\"b\":3}", "{\"a\":2,\"b\":3,\"c\":1}"},
        {"{\"b\":{\"z\":1,\"y\":{\"q\":0,\"p\":0}},\"a\":[3,1,2]}",
         "{\"a\":[3,1,2],\"b\":{\"y\":{\"p\":0,\"q\":0},\"z\":1}}"},
        // Byte-wise: upper case before lower case, a prefix first, bytes above 0x7f last.
        {"{\"\xc3\xa9\":1,\"ab\":2,\"a\":3,\"B\":4}", "{\"B\":4,\"a\":3,\"ab\":2,\"\xc3\xa9\":1}"},
        // Objects inside arrays are sorted too, the elements stay in place.
        {"{\"l\":[{\"b\":1,\"a\":2},[{\"d\":1,\"c\":2}]]}", "{\"l\":[{\"a\":2,\"b\":1},[{\"c\":2,\"d\":1}]]}"},
        {"[{\"b\":1,\"a\":2},{\"d\":1,\"c\":2}]", "[{\"a\":2,\"b\":1},{\"c\":2,\"d\":1}]"},
        {"{\"only\":1}", "{\"only\":1}"},
        {"{}", "{}"},
        {"\"text\"", "\"text\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sorted, sorted(c.text)) << c.text;
}

TEST(SortJSONMembers, RelinkedListsKeepCJSONsLinkForm)
{
    JSONTree tree = parseTree("{\"d\":1,\"b\":2,\"c\":3,\"a\":4}");
    ASSERT_TRUE(tree);
    util::sortJSONMembers(tree.get());

    // The first member's prev is the last member; walking prev from there
    // visits every member backwards; the last next is null.
    const cJSON* first = tree->child;
    const cJSON* last = first->prev;
    ASSERT_NE(nullptr, last);
    EXPECT_STREQ("d", last->string);
    EXPECT_EQ(nullptr, last->next);
    std::string backwards;
    for (const cJSON* node = last; node != first; node = node->prev)
        backwards += node->string;
    backwards += first->string;
    EXPECT_EQ("dcba", backwards);

    // cJSON finds the end through that link when it appends and deletes.
    cJSON_AddItemToObject(tree.get(), "e", cJSON_CreateNumber(5));
    cJSON_DeleteItemFromObject(tree.get(), "a");
    EXPECT_EQ("{\"b\":2,\"c\":3,\"d\":1,\"e\":5}", printUnformatted(tree.get()));
}

TEST(DiffJSON, DifferenceDocuments)
{
    struct Case
    {
        const char* oldText;
        const char* newText;
        const char* diff;
    };
    const Case cases[] = {
        {"{\"a\":1,\"b\":2}", "{\"b\":3,\"c\":4}", "{\"a\":null,\"b\":3,\"c\":4}"},
        {"{\"a\":1,\"b\":\"x\"}", "{\"b\":\"x\",\"a\":1}", "{}"},
        {"{}", "{}", "{}"},
        // Arrays: equal, reordered, an element of another type, another length.
        {"{\"x\":[1,2]}", "{\"x\":[1,2]}", "{}"},
        {"{\"x\":[1,2]}", "{\"x\":[2,1]}", "{\"x\":[2,1]}"},
        {"{\"x\":[1,2]}", "{\"x\":[1,\"2\"]}", "{\"x\":[1,\"2\"]}"},
        {"{\"x\":[1,2]}", "{\"x\":[1,2,3]}", "{\"x\":[1,2,3]}"},
        {"{\"x\":[1,[2,{\"k\":true}]]}", "{\"x\":[1,[2,{\"k\":true}]]}", "{}"},
        {"{\"x\":[1,[2,{\"k\":true}]]}", "{\"x\":[1,[2,{\"k\":false}]]}", "{\"x\":[1,[2,{\"k\":false}]]}"},
        // Objects inside arrays compare by member, not by member order.
        {"{\"l\":[{\"a\":1,\"b\":2}]}", "{\"l\":[{\"b\":2,\"a\":1}]}", "{}"},
        {"{\"l\":[{\"a\":1}]}", "{\"l\":[{\"a\":2}]}", "{\"l\":[{\"a\":2}]}"},
        // Scalars: changed values, changed types (false and true are types).
        {"{\"s\":\"x\",\"n\":1,\"z\":null}", "{\"s\":\"y\",\"n\":1.0,\"z\":null}", "{\"s\":\"y\"}"},
        {"{\"n\":0.5}", "{\"n\":0.25}", "{\"n\":0.25}"},
        {"{\"a\":1}", "{\"a\":\"1\"}", "{\"a\":\"1\"}"},
        {"{\"a\":false,\"b\":true}", "{\"a\":true,\"b\":true}", "{\"a\":true}"},
        {"{\"a\":[1]}", "{\"a\":{\"0\":1}}", "{\"a\":{\"0\":1}}"},
        {"{\"a\":{\"b\":1}}", "{\"a\":null}", "{\"a\":null}"},
        // Nested objects give the changed members only, under the object's name.
        {"{\"o\":{\"p\":1,\"q\":2,\"r\":3}}", "{\"o\":{\"r\":3,\"q\":2,\"p\":5,\"s\":{}}}",
         "{\"o\":{\"p\":5,\"s\":{}}}"},
        {"{\"o\":{\"p\":{\"q\":1}}}", "{\"o\":{\"p\":{\"q\":1}}}", "{}"},
        {"{\"o\":{\"p\":{\"q\":1}}}", "{\"o\":{\"p\":{}}}", "{\"o\":{\"p\":{\"q\":null}}}"},
        // Added members are printed in full.
        {"{}", "{\"n\":{\"z\":[1,{\"y\":\"w\"}]}}", "{\"n\":{\"z\":[1,{\"y\":\"w\"}]}}"},
        {"{\"gone\":[1],\"kept\":0}", "{\"kept\":0}", "{\"gone\":null}"},
        // Removed and added names come out in name order.
        {"{\"a\":1,\"gone\":true}", "{\"added\":[1,2],\"a\":1}", "{\"added\":[1,2],\"gone\":null}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.diff, diffOf(c.oldText, c.newText)) << c.oldText << " -> " << c.newText;
}

TEST(DiffJSON, TextsThatAreNoJSONGiveAnEmptyDifference)
{
    struct Case
    {
        const char* oldText;
        const char* newText;
    };
    const Case cases[] = {
        {"", "{\"a\":1}"}, {"{\"a\":1}", ""}, {"{\"a\":", "{\"a\":2}"}, {"{\"a\":1}", "not json"}, {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ("{}", diffOf(c.oldText, c.newText)) << c.oldText << " -> " << c.newText;
}

TEST(DiffJSON, ValuesWithoutNamesAreAppendedAsElements)
{
    JSONTree oldTree = parseTree("[1,\"a\",[1],{\"k\":1},true]");
    JSONTree newTree = parseTree("[2,\"b\",[2],{\"k\":2},false]");
    ASSERT_TRUE(oldTree && newTree);
    JSONTree diff(cJSON_CreateArray(), cJSON_Delete);
    const cJSON* o = oldTree->child;
    for (const cJSON* n = newTree->child; n != nullptr; n = n->next, o = o->next)
        util::diffJSONValue(o, n, diff.get());
    // The booleans differ in type, so the new one goes in as it is.
    EXPECT_EQ("[2,\"b\",[2],{\"k\":2},false]", printUnformatted(diff.get()));
}

TEST(DiffJSON, TheDiffOnlyBorrowsTheNewDocument)
{
    JSONTree oldTree = parseTree("{\"a\":[1,{\"b\":\"text\"}]}");
    JSONTree newTree = parseTree("{\"a\":[1,{\"b\":\"other\"}],\"c\":\"added\"}");
    ASSERT_TRUE(oldTree && newTree);
    JSONTree diff(cJSON_CreateObject(), cJSON_Delete);
    util::diffJSONMembers(oldTree->child, newTree->child, diff.get());
    EXPECT_EQ("{\"a\":[1,{\"b\":\"other\"}],\"c\":\"added\"}", printUnformatted(diff.get()));
    // Deleting the diff leaves the new document whole (the sanitizer build
    // would report a double free or a use after free otherwise).
    diff.reset();
    EXPECT_EQ("{\"a\":[1,{\"b\":\"other\"}],\"c\":\"added\"}", printUnformatted(newTree.get()));
}
