// The order-independent document hash: exact sums (expected values from an
// independent computation of h = h * 31 + b over the key-path texts), order
// independence and the shared slot text of arrays inside arrays.
#include "JSONTestSupport.h"

#include <util/JSONHash.h>
#include <util/parseJSON.h>

#include <gtest/gtest.h>

namespace
{

int hashOf(const char* text)
{
    util::JSONHash hash;
    util::parseJSON(text, hash);
    return hash.hash;
}

} // namespace

TEST(JSONHash, SumsOfKeyPathTexts)
{
    struct Case
    {
        const char* text;
        int hash;
    };
    const Case cases[] = {
        {"{}", 0},
        {"{\"a\":\"b\"}", 3105},                              // H("ab")
        {"{\"x\":[1,2]}", 233866},                            // H("x") + H("x01") + H("x12")
        {"{\"m\":[[5],[6]]}", 6596740},                       // H("m") + 2 H("m0") + H("m005") + H("m006")
        {"{\"o\":[{\"k\":1},2]}", 3468135},                   // H("o") + H("o0") + H("o0k1") + H("o12")
        {"{\"t\":true,\"f\":false,\"n\":null}", -1166900097}, // H("ttrue") + H("ffalse"); null adds nothing
        {"{\"x\":[null,true,null,2]}", -810530538}, // H("x") + H("x1true") + H("x32"): a null still takes its index
        {"{\"f\":0.5,\"g\":1e20,\"h\":-3,\"i\":0.1}", -1291497065},          // numbers as "%.16g"
        {"{\"\xc3\xa9\xc3\xa8\":\"\"}", 5977867},                            // bytes above 0x7f count as unsigned
        {"{\"k\":\"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\"}", 620022379}, // wraps around
        {"[1,\"x\"]", 169},                                                  // root elements have no slot text
        {"17", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, hashOf(c.text)) << c.text;
}

TEST(JSONHash, DocumentsThatDifferOnlyInMemberOrderOrWhereTheTextSplitsHashAlike)
{
    const char* pairs[][2] = {
        {"{\"a\":1,\"b\":{\"c\":true,\"d\":[1,\"s\"]}}", "{\"b\":{\"d\":[1,\"s\"],\"c\":true},\"a\":1}"},
        {"{\"ab\":\"\"}", "{\"a\":\"b\"}"},
        // Arrays in one array share their slot text: the outer index stays 0.
        {"{\"m\":[[5],[6]]}", "{\"m\":[[6],[5]]}"},
    };
    for (const auto& pair : pairs)
        EXPECT_EQ(hashOf(pair[0]), hashOf(pair[1])) << pair[0] << " / " << pair[1];

    const char* different[][2] = {
        {"{\"x\":[1,2]}", "{\"x\":[1,3]}"},
        {"{\"a\":1}", "{\"b\":1}"},
        {"{\"a\":{\"b\":1}}", "{\"a\":{\"c\":1}}"},
    };
    for (const auto& pair : different)
        EXPECT_NE(hashOf(pair[0]), hashOf(pair[1])) << pair[0] << " / " << pair[1];
}

TEST(JSONHash, StartsAtZeroAndKeepsSummingAcrossDocuments)
{
    util::JSONHash hash;
    EXPECT_EQ(0, hash.hash);
    util::parseJSON("{\"a\":\"b\"}", hash);
    util::parseJSON("{\"a\":\"b\"}", hash);
    EXPECT_EQ(2 * 3105, hash.hash);
}
