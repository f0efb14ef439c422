// The cJSON node holder: ownership, lookups through empty holders, and the
// typed reads.
#include "JSONTestSupport.h"

#include <util/JSONValue.h>

#include <gtest/gtest.h>

#include <climits>
#include <utility>

TEST(JSONValue, LookupsReachMembersAndEmptyHoldersAnswerEmpty)
{
    util::JSONValue doc = util::JSONValue::parse("{\"ttl\":3.9,\"game_0\":{\"name\":\"Quest\"},\"n\":\"7\"}");
    ASSERT_FALSE(doc.isEmpty());
    EXPECT_TRUE(doc.isOwned());

    util::JSONValue name = doc.get("game_0").get("name");
    EXPECT_FALSE(name.isOwned());
    EXPECT_TRUE(name.isString());
    EXPECT_EQ("Quest", toStd(name.toString()));
    EXPECT_EQ(3, doc.get("ttl").toInt());
    EXPECT_DOUBLE_EQ(3.9, doc.get("ttl").toNumber());
    // cJSON's member lookup ignores case.
    EXPECT_EQ(3, doc.get("TTL").toInt());

    // Missing members and their members are empty, never a failure.
    util::JSONValue missing = doc.get("game_1").get("name").get("deeper");
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_FALSE(missing.isString());
    EXPECT_EQ("", toStd(missing.toString()));
    EXPECT_EQ(0, missing.toInt());
    EXPECT_TRUE(util::JSONValue::empty().isEmpty());
    EXPECT_FALSE(util::JSONValue::empty().isOwned());

    // Wrong kinds read as nothing.
    EXPECT_FALSE(doc.get("n").isNumber());
    EXPECT_EQ(0, doc.get("n").toInt());
    EXPECT_EQ("", toStd(doc.get("ttl").toString()));
}

TEST(JSONValue, NumbersTruncateTowardZeroAndSaturate)
{
    util::JSONValue doc = util::JSONValue::parse("{\"a\":-2.9,\"b\":1e20,\"c\":-1e20,\"d\":2147483647}");
    EXPECT_EQ(-2, doc.get("a").toInt());
    EXPECT_EQ(INT_MAX, doc.get("b").toInt());
    EXPECT_EQ(INT_MIN, doc.get("c").toInt());
    EXPECT_EQ(INT_MAX, doc.get("d").toInt());
}

TEST(JSONValue, OwnershipMovesButIsNeverCopied)
{
    // The sanitizer build reports a double free or a leak if this goes wrong.
    util::JSONValue doc = util::JSONValue::parse("{\"a\":[1,2]}");
    util::JSONValue view(doc);
    EXPECT_FALSE(view.isOwned());
    EXPECT_EQ(doc.node(), view.node());

    util::JSONValue moved(std::move(doc));
    EXPECT_TRUE(moved.isOwned());
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_FALSE(doc.isOwned());

    EXPECT_TRUE(util::JSONValue::parse("{not json").isEmpty());
    EXPECT_TRUE(util::JSONValue::parse(nullptr).isEmpty());

    // A holder made from a node takes it over only when told to.
    {
        util::JSONValue owner(cJSON_CreateObject(), true);
        EXPECT_TRUE(owner.isOwned());
    }
    cJSON* kept = cJSON_CreateArray();
    {
        util::JSONValue borrowed(kept, false);
    }
    cJSON_Delete(kept);
    util::JSONValue nothing(nullptr, true);
    EXPECT_FALSE(nothing.isOwned());
}
