// lang::Hashtable: growth points, bucket and chain order (which saved files and
// registries depend on), vacant-entry reuse, a randomised model check against
// std::map, and failed allocations while growing.
#include "AllocationFailure.h"
#include "Counted.h"

#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

using lang::Hashtable;
using lang::String;

namespace
{

typedef Hashtable<uint32_t, int> IntTable;
typedef Hashtable<String, int> StringTable;

template <class K, class V>
std::vector<K> keysInOrder(Hashtable<K, V>& table)
{
    std::vector<K> keys;
    for (typename Hashtable<K, V>::Iterator it(table); it.next();)
        keys.push_back(it.key());
    return keys;
}

std::vector<std::string> stringKeysInOrder(StringTable& table)
{
    std::vector<std::string> keys;
    for (StringTable::Iterator it(table); it.next();)
        keys.push_back(it.key().c_str());
    return keys;
}

} // namespace

TEST(Hashtable, BucketCountsFollowThePrimeTable)
{
    struct Case
    {
        int n;
        int next;
    };
    const Case cases[] = {
        {-5, 37},   {0, 37},         {36, 37},         {37, 67},         {100, 131},
        {131, 257}, {65543, 129403}, {129402, 129403}, {129403, 258807}, {200000, 329403},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.next, IntTable::nextBucketCount(c.n)) << c.n;
}

TEST(Hashtable, GrowsWhenTheOperationFindsSizePlusOneAtTheThreshold)
{
    IntTable t;
    EXPECT_EQ(0, t.bucketCount());
    EXPECT_EQ(0, t.threshold());

    // (bucket count, threshold) and the size at which the operation grew the table.
    struct Step
    {
        int sizeBefore;
        int buckets;
        int threshold;
    };
    std::vector<Step> steps;
    for (uint32_t key = 0; key < 389; ++key)
    {
        int before = t.bucketCount();
        int size = t.size();
        t[key] = static_cast<int>(key);
        if (t.bucketCount() != before)
            steps.push_back({size, t.bucketCount(), t.threshold()});
    }
    const Step expected[] = {{0, 37, 27}, {26, 67, 50}, {49, 131, 98}, {97, 257, 192}, {191, 521, 390}};
    ASSERT_EQ(5u, steps.size());
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i].sizeBefore, steps[i].sizeBefore) << i;
        EXPECT_EQ(expected[i].buckets, steps[i].buckets) << i;
        EXPECT_EQ(expected[i].threshold, steps[i].threshold) << i;
    }
}

TEST(Hashtable, ReadingAnExistingKeyThroughTheIndexOperatorCanGrowTheTable)
{
    IntTable t;
    for (uint32_t key = 0; key < 26; ++key)
        t[key] = 1;
    ASSERT_EQ(37, t.bucketCount());
    ASSERT_EQ(26, t.size());
    t[0] += 1; // already present
    EXPECT_EQ(67, t.bucketCount());
    EXPECT_EQ(26, t.size());
    EXPECT_EQ(2, t.get(0));
}

TEST(Hashtable, InitialCapacityAllocatesAtOnce)
{
    Hashtable<uint32_t, int> t(100, 0.75f, -1);
    EXPECT_EQ(131, t.bucketCount());
    EXPECT_EQ(98, t.threshold());
    EXPECT_EQ(-1, t.get(5)) << "the given default value";

    Hashtable<uint32_t, int> odd(10, 0.5f);
    EXPECT_EQ(37, odd.bucketCount());
    EXPECT_EQ(18, odd.threshold());

    Hashtable<uint32_t, int> bad(10, 0.0f);
    EXPECT_EQ(27, bad.threshold()) << "an unusable load factor falls back to 0.75";
}

TEST(Hashtable, LookupsAndDefaults)
{
    Hashtable<String, int> t(0, 0.75f, -7);
    EXPECT_EQ(-7, t.get("missing")) << "empty table";
    EXPECT_FALSE(t.containsKey("missing"));

    EXPECT_EQ(-7, t["new"]) << "the index operator inserts the default value";
    EXPECT_EQ(1, t.size());
    EXPECT_TRUE(t.containsKey("new"));

    t["a"] = 5;
    EXPECT_EQ(5, t.get("a"));
    EXPECT_EQ(-7, t.get("b"));
    EXPECT_FALSE(t.containsKey("b"));
    EXPECT_EQ(2, t.size()) << "get and containsKey never insert";
    ASSERT_NE(nullptr, t.find("a"));
    EXPECT_EQ(5, *t.find("a"));
    EXPECT_EQ(nullptr, t.find("b"));

    t.remove("a");
    t.remove("never there");
    EXPECT_EQ(1, t.size());
    EXPECT_FALSE(t.containsKey("a"));
    EXPECT_EQ(-7, t.get("a"));
}

TEST(Hashtable, StringKeysIndexByTheHashWithItsSignBitCleared)
{
    // Buckets of 37: "key" 0, "abc" 6, "a" 23, and the single byte 0xE9
    // (hash -23) 36, because the sign bit is cleared before the modulo.
    StringTable t;
    t["\xE9"] = 1;
    t["a"] = 2;
    t["abc"] = 3;
    t["key"] = 4;
    EXPECT_EQ((std::vector<std::string>{"key", "abc", "a", "\xE9"}), stringKeysInOrder(t));
}

TEST(Hashtable, IntegerKeysIndexByTheirModulo)
{
    // 32-bit keys lose their top bit: 0x80000005 shares bucket 5 with 5.
    IntTable t;
    t[5] = 1;
    t[0x80000005u] = 2;
    t[4] = 3;
    EXPECT_EQ((std::vector<uint32_t>{4, 5, 0x80000005u}), keysInOrder(t));

    // 16-bit keys: the plain modulo; 5 and 42 collide in 37 buckets.
    Hashtable<uint16_t, int> s;
    s[42] = 1;
    s[5] = 2;
    s[6] = 3;
    EXPECT_EQ((std::vector<uint16_t>{42, 5, 6}), keysInOrder(s));
}

TEST(Hashtable, ChainOrderAndVacantEntryReuse)
{
    // 1, 38, 75 and 112 all fall into bucket 1 of 37.
    IntTable t;
    t[1] = 1;
    t[38] = 2;
    EXPECT_EQ((std::vector<uint32_t>{1, 38}), keysInOrder(t));
    t[75] = 3; // a new node is linked directly after the head
    EXPECT_EQ((std::vector<uint32_t>{1, 75, 38}), keysInOrder(t));

    t.remove(1); // the head stays as a vacant entry...
    EXPECT_EQ((std::vector<uint32_t>{75, 38}), keysInOrder(t));
    t[112] = 4; // ...and the next key of the bucket takes it
    EXPECT_EQ((std::vector<uint32_t>{112, 75, 38}), keysInOrder(t));

    t.remove(75); // a chained node is unlinked
    t[1] = 5;
    EXPECT_EQ((std::vector<uint32_t>{112, 1, 38}), keysInOrder(t));
    EXPECT_EQ(3, t.size());
}

TEST(Hashtable, ClearKeepsEntriesAndReusesTheLastVacantOneFirst)
{
    IntTable t;
    t[1] = 1;
    t[38] = 2;
    t[75] = 3; // chain: 1, 75, 38
    t.clear();
    EXPECT_EQ(0, t.size());
    EXPECT_EQ(37, t.bucketCount());
    EXPECT_TRUE(keysInOrder(t).empty());

    t[112] = 1; // takes the last vacant entry met: the third
    t[149] = 2; // then the second
    t[186] = 3; // then the head
    EXPECT_EQ((std::vector<uint32_t>{186, 149, 112}), keysInOrder(t));
}

TEST(Hashtable, GetOfAMissingKeyLeavesAVacantEntryThatLaterInsertionsReuse)
{
    IntTable t;
    t[1] = 1;
    t[38] = 2;               // chain: 1, 38
    EXPECT_EQ(0, t.get(75)); // leaves a vacant node after the head: 1, (75), 38
    EXPECT_EQ(2, t.size());
    t.clear();
    t[112] = 1; // last vacant: the third entry
    t[149] = 2; // then the get's node
    t[186] = 3; // then the head
    EXPECT_EQ((std::vector<uint32_t>{186, 149, 112}), keysInOrder(t));
}

TEST(Hashtable, RehashReinsertsInOldIterationOrder)
{
    // 1, 2480 and 4959 collide both in 37 and in 67 buckets (2479 = 37 * 67).
    IntTable t;
    t[1] = 10;
    t[2480] = 20;
    t[4959] = 30;
    EXPECT_EQ((std::vector<uint32_t>{1, 4959, 2480}), keysInOrder(t));
    for (uint32_t key = 2; key < 25; ++key)
        t[key] = 0;
    ASSERT_EQ(37, t.bucketCount());
    ASSERT_EQ(26, t.size());
    t[25] = 0;
    ASSERT_EQ(67, t.bucketCount());

    // Re-inserting 1, 4959, 2480 puts each newer one directly after the head.
    std::vector<uint32_t> expected = {1, 2480, 4959};
    for (uint32_t key = 2; key <= 25; ++key)
        expected.push_back(key);
    EXPECT_EQ(expected, keysInOrder(t));
    EXPECT_EQ(20, t.get(2480));
    EXPECT_EQ(30, t.get(4959));
}

TEST(Hashtable, PointerValuesAreReleasedByRemoveClearAndDestruction)
{
    {
        Hashtable<String, lang::Ptr<Counted>> t;
        t["a"] = new Counted;
        t["b"] = new Counted;
        t["c"] = new Counted;
        ASSERT_EQ(3, Counted::alive);
        t.remove("a");
        EXPECT_EQ(2, Counted::alive);
        t.clear();
        EXPECT_EQ(0, Counted::alive);
        t["d"] = new Counted;
        lang::Ptr<Counted> held = t.get("d");
        EXPECT_EQ(1, Counted::alive);
    }
    EXPECT_EQ(0, Counted::alive);
}

TEST(Hashtable, CopyIsAnExactReplica)
{
    IntTable t;
    t[1] = 1;
    t[38] = 2;
    t[75] = 3;
    t[4] = 4;
    t.remove(1);
    IntTable copy(t);
    EXPECT_EQ(keysInOrder(t), keysInOrder(copy));
    EXPECT_EQ(t.size(), copy.size());
    EXPECT_EQ(t.bucketCount(), copy.bucketCount());
    // The vacant head is reused the same way in both.
    t[112] = 5;
    copy[112] = 5;
    EXPECT_EQ(keysInOrder(t), keysInOrder(copy));
    EXPECT_EQ(0, copy.referenceCount());

    IntTable assigned;
    assigned[9] = 9;
    assigned = copy;
    EXPECT_EQ(keysInOrder(copy), keysInOrder(assigned));
    EXPECT_FALSE(assigned.containsKey(9));

    // Read-only access through a const table.
    const IntTable& view = assigned;
    std::vector<uint32_t> constKeys;
    for (IntTable::ConstIterator it(view); it.next();)
        constKeys.push_back(it.key());
    EXPECT_EQ(keysInOrder(assigned), constKeys);
    ASSERT_NE(nullptr, view.find(112));
    EXPECT_EQ(5, *view.find(112));
}

TEST(Hashtable, BehavesLikeAMapUnderRandomOperations)
{
    std::mt19937 random(20240611u); // fixed: a failure must be reproducible
    for (int round = 0; round < 2; ++round)
    {
        // Few distinct keys keep the chains long and the removals frequent.
        const uint32_t keyRange = round == 0 ? 60 : 3000;
        StringTable table;
        Hashtable<uint32_t, int> numbers;
        std::map<std::string, int> model;
        std::map<uint32_t, int> numberModel;
        for (int step = 0; step < 20000; ++step)
        {
            uint32_t k = random() % keyRange;
            std::string key = "k" + std::to_string(k);
            int value = static_cast<int>(random() % 1000);
            switch (random() % 10)
            {
            case 0:
            case 1:
            case 2:
            case 3:
                table[key.c_str()] = value;
                model[key] = value;
                numbers[k * 37u] = value; // multiples of 37 pile up in one bucket of the first table
                numberModel[k * 37u] = value;
                break;
            case 4:
            case 5:
                table.remove(key.c_str());
                model.erase(key);
                numbers.remove(k * 37u);
                numberModel.erase(k * 37u);
                break;
            case 6:
            {
                auto it = model.find(key);
                ASSERT_EQ(it == model.end() ? 0 : it->second, table.get(key.c_str())) << step;
                ASSERT_EQ(it != model.end(), table.containsKey(key.c_str())) << step;
                break;
            }
            case 7:
                ASSERT_EQ(model[key], table[key.c_str()]) << step; // inserts 0 in both when absent
                break;
            case 8:
                if (random() % 500 == 0)
                {
                    table.clear();
                    model.clear();
                }
                break;
            default:
                break;
            }
            ASSERT_EQ(static_cast<int>(model.size()), table.size()) << step;
            ASSERT_EQ(static_cast<int>(numberModel.size()), numbers.size()) << step;
            if (step % 250 == 0)
            {
                std::map<std::string, int> seen;
                for (StringTable::Iterator it(table); it.next();)
                    ASSERT_TRUE(seen.emplace(it.key().c_str(), it.value()).second)
                        << "visited twice: " << it.key().c_str();
                ASSERT_EQ(model, seen) << step;
                std::map<uint32_t, int> seenNumbers;
                for (IntTable::Iterator it(numbers); it.next();)
                    seenNumbers[it.key()] = it.value();
                ASSERT_EQ(numberModel, seenNumbers) << step;
            }
        }
    }
}

TEST(Hashtable, FailedAllocationWhileGrowingLeavesTheTableValid)
{
    // 1, 2480 and 4959 collide in 67 buckets too, so the new table needs chain
    // nodes: failure 1 is the bucket table, failures 2 and 3 those nodes.
    for (int failAt = 1; failAt <= 3; ++failAt)
    {
        IntTable t;
        t[1] = 10;
        t[2480] = 20;
        t[4959] = 30;
        for (uint32_t key = 2; key < 25; ++key)
            t[key] = static_cast<int>(key);
        ASSERT_EQ(26, t.size());
        std::vector<uint32_t> before = keysInOrder(t);
        {
            AllocationFailure failure(failAt);
            EXPECT_THROW(t[99] = 1, lang::OutOfMemoryException) << failAt;
            EXPECT_TRUE(failure.happened());
        }
        EXPECT_EQ(37, t.bucketCount()) << failAt;
        EXPECT_EQ(27, t.threshold()) << failAt;
        EXPECT_EQ(26, t.size()) << failAt;
        EXPECT_EQ(before, keysInOrder(t)) << failAt;
        EXPECT_EQ(20, t.get(2480));
        EXPECT_FALSE(t.containsKey(99));

        t[99] = 1; // the next attempt grows normally
        EXPECT_EQ(67, t.bucketCount());
        EXPECT_EQ(27, t.size());
        EXPECT_EQ(30, t.get(4959));
    }
}

TEST(Hashtable, FailedKeyCopyWhileGrowingThrowsOutOfMemory)
{
    // Keys longer than the inline buffer: moving one into the new table
    // allocates. Failure 1 is the bucket table, the later ones key copies.
    const std::string prefix = "a key too long to stay inline #";
    const String added((prefix + "new").c_str());
    for (int failAt : {2, 20})
    {
        StringTable t;
        for (int i = 0; i < 26; ++i)
            t[(prefix + std::to_string(i)).c_str()] = i;
        std::vector<std::string> before = stringKeysInOrder(t);
        {
            AllocationFailure failure(failAt);
            EXPECT_THROW(t[added] = 1, lang::OutOfMemoryException) << failAt;
            EXPECT_TRUE(failure.happened());
        }
        EXPECT_EQ(37, t.bucketCount()) << failAt;
        EXPECT_EQ(26, t.size()) << failAt;
        EXPECT_EQ(before, stringKeysInOrder(t)) << failAt;
        EXPECT_EQ(7, t.get((prefix + "7").c_str()));

        t[added] = 1;
        EXPECT_EQ(67, t.bucketCount());
        EXPECT_EQ(27, t.size());
    }
}

TEST(Hashtable, FailedNodeAllocationOnInsertThrows)
{
    IntTable t;
    t[1] = 1;
    {
        AllocationFailure failure(1);
        EXPECT_THROW(t[38] = 2, lang::OutOfMemoryException); // needs a chain node
    }
    EXPECT_EQ(1, t.size());
    EXPECT_FALSE(t.containsKey(38));
    EXPECT_EQ((std::vector<uint32_t>{1}), keysInOrder(t));
}
