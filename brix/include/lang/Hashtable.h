// Chained hash map with prime bucket counts. Bucket heads live inside the table,
// vacant entries stay in their chains for reuse, and the iteration order
// (buckets ascending, each head first, then its chain) is part of the contract:
// saved files and registries depend on it.
#ifndef LANG_HASHTABLE_H
#define LANG_HASHTABLE_H

#include <lang/HashIndex.h>
#include <lang/Object.h>
#include <lang/OutOfMemoryException.h>

#include <climits>
#include <new>
#include <utility>

namespace lang
{

template <class K, class V, class H = Hash>
class Hashtable : public Object
{
public:
    class Entry
    {
    public:
        K key;
        V value;
        Entry* next;
        bool used;

        Entry() : key(), value(), next(nullptr), used(false) {}
    };

    // Visits every used entry: buckets in ascending index, in each bucket the
    // head first and then the chain in link order. The table must not change
    // while an iterator walks it.
    //   for (Table::Iterator it(table); it.next();) use(it.key(), it.value());
    template <class TableType, class ValueType>
    class BasicIterator
    {
    public:
        explicit BasicIterator(TableType& table) :
            m_table(table.m_table), m_lastBucket(table.m_bucketCount - 1), m_bucket(-1), m_entry(nullptr)
        {
        }

        // Moves to the next used entry; false when there is none left.
        bool next()
        {
            for (;;)
            {
                if (m_entry)
                    m_entry = m_entry->next;
                while (!m_entry)
                {
                    if (m_bucket >= m_lastBucket)
                        return false;
                    ++m_bucket;
                    m_entry = &m_table[m_bucket];
                }
                if (m_entry->used)
                    return true;
            }
        }

        const K& key() const { return m_entry->key; }
        ValueType& value() const { return m_entry->value; }

    private:
        Entry* m_table;
        int m_lastBucket;
        int m_bucket;
        Entry* m_entry;
    };

    typedef BasicIterator<Hashtable, V> Iterator;
    typedef BasicIterator<const Hashtable, const V> ConstIterator;

    static const int PRIME_COUNT = 13;

    // No table until the first insertion.
    Hashtable() : m_bucketCount(0), m_table(nullptr), m_loadFactor(0.75f), m_size(0), m_threshold(0), m_default() {}

    // Allocates the table at once with the next bucket count after initialCapacity.
    explicit Hashtable(int initialCapacity, float loadFactor = 0.75f, const V& defaultValue = V()) :
        m_bucketCount(0), m_table(nullptr), m_loadFactor(validLoadFactor(loadFactor)), m_size(0), m_threshold(0),
        m_default(defaultValue)
    {
        int count = nextBucketCount(initialCapacity);
        m_table = allocateTable(count);
        m_bucketCount = count;
        m_threshold = thresholdFor(count);
    }

    // An exact replica, vacant entries included, so that the copy iterates and
    // reuses entries in the same order as the original.
    Hashtable(const Hashtable& other) :
        Object(), m_bucketCount(0), m_table(nullptr), m_loadFactor(other.m_loadFactor), m_size(0), m_threshold(0),
        m_default(other.m_default)
    {
        if (other.m_table)
        {
            Entry* table = allocateTable(other.m_bucketCount);
            try
            {
                for (int i = 0; i < other.m_bucketCount; ++i)
                {
                    Entry* tail = &table[i];
                    copyFields(*tail, other.m_table[i]);
                    for (const Entry* e = other.m_table[i].next; e; e = e->next)
                    {
                        Entry* node = allocateNode();
                        tail->next = node;
                        tail = node;
                        copyFields(*node, *e);
                    }
                }
            }
            catch (...)
            {
                freeTable(table, other.m_bucketCount);
                throw;
            }
            m_table = table;
            m_bucketCount = other.m_bucketCount;
        }
        m_size = other.m_size;
        m_threshold = other.m_threshold;
    }

    Hashtable& operator=(const Hashtable& other)
    {
        if (this != &other)
        {
            Hashtable copy(other);
            swapContents(copy);
        }
        return *this;
    }

    ~Hashtable() { freeTable(m_table, m_bucketCount); }

    // The value of key, inserted with the default value when absent. The table
    // may grow first, also when the key is already present.
    V& operator[](const K& key)
    {
        if (m_size + 1 >= m_threshold)
            rehash();
        Entry* e = createEntry(m_table, m_bucketCount, key);
        if (!e->used)
        {
            e->used = true;
            ++m_size;
        }
        return e->value;
    }

    bool containsKey(const K& key) const { return findEntry(key) != nullptr; }

    // The value of key, or the default value. Like the insertion path it may
    // leave a vacant entry for key in its chain, which later insertions reuse.
    V get(const K& key)
    {
        if (!m_table)
            return m_default;
        Entry* e = createEntry(m_table, m_bucketCount, key);
        return e->used ? e->value : m_default;
    }

    // Pure lookup for const access: the value of key or null; never changes the table.
    const V* find(const K& key) const
    {
        const Entry* e = findEntry(key);
        return e ? &e->value : nullptr;
    }

    V* find(const K& key)
    {
        Entry* e = findEntry(key);
        return e ? &e->value : nullptr;
    }

    // A bucket head stays in place as a vacant entry; a chained node is freed.
    void remove(const K& key)
    {
        if (!m_table)
            return;
        Entry* head = &m_table[HashIndex<H>::index(key, m_bucketCount)];
        Entry* prev = nullptr;
        for (Entry* e = head; e; prev = e, e = e->next)
        {
            if (e->used && e->key == key)
            {
                e->used = false;
                --m_size;
                if (e == head)
                {
                    e->key = K();
                    e->value = V();
                }
                else
                {
                    prev->next = e->next;
                    delete e;
                }
                return;
            }
        }
    }

    // Every used entry becomes vacant; the table and the chain nodes stay for reuse.
    void clear()
    {
        for (int i = 0; i < m_bucketCount; ++i)
        {
            for (Entry* e = &m_table[i]; e; e = e->next)
            {
                if (e->used)
                {
                    e->used = false;
                    e->key = K();
                    e->value = V();
                }
            }
        }
        m_size = 0;
    }

    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    int bucketCount() const { return m_bucketCount; }
    int threshold() const { return m_threshold; }
    float loadFactor() const { return m_loadFactor; }
    const V& defaultValue() const { return m_default; }

    // The first bucket count above n: the prime table, then (n + 129403) with the low bit set.
    static int nextBucketCount(int n)
    {
        static const int PRIMES[PRIME_COUNT] = {37,   67,   131,   257,   521,   1031,  2053,
                                                4099, 8209, 16411, 32771, 65543, 129403};
        for (int i = 0; i < PRIME_COUNT; ++i)
        {
            if (PRIMES[i] > n)
                return PRIMES[i];
        }
        if (n > INT_MAX - PRIMES[PRIME_COUNT - 1])
            throwOutOfMemory();
        return (n + PRIMES[PRIME_COUNT - 1]) | 1;
    }

private:
    int m_bucketCount;
    Entry* m_table;
    float m_loadFactor;
    int m_size;
    int m_threshold;
    V m_default;

    static float validLoadFactor(float loadFactor)
    {
        // A zero, negative or NaN factor would rehash on every insertion without end.
        return loadFactor > 0 ? loadFactor : 0.75f;
    }

    int thresholdFor(int bucketCount) const
    {
        float t = m_loadFactor * static_cast<float>(bucketCount);
        return t >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(t);
    }

    static Entry* allocateTable(int count)
    {
        Entry* table = new (std::nothrow) Entry[count];
        if (!table)
            throwOutOfMemory();
        return table;
    }

    static Entry* allocateNode()
    {
        Entry* node = new (std::nothrow) Entry;
        if (!node)
            throwOutOfMemory();
        return node;
    }

    static void freeTable(Entry* table, int count)
    {
        if (!table)
            return;
        for (int i = 0; i < count; ++i)
        {
            Entry* e = table[i].next;
            while (e)
            {
                Entry* next = e->next;
                delete e;
                e = next;
            }
        }
        delete[] table;
    }

    static void copyFields(Entry& dst, const Entry& src)
    {
        dst.key = src.key;
        dst.value = src.value;
        dst.used = src.used;
    }

    void swapContents(Hashtable& other)
    {
        std::swap(m_bucketCount, other.m_bucketCount);
        std::swap(m_table, other.m_table);
        std::swap(m_loadFactor, other.m_loadFactor);
        std::swap(m_size, other.m_size);
        std::swap(m_threshold, other.m_threshold);
        std::swap(m_default, other.m_default);
    }

    Entry* findEntry(const K& key) const
    {
        if (m_size == 0)
            return nullptr;
        for (Entry* e = &m_table[HashIndex<H>::index(key, m_bucketCount)]; e; e = e->next)
        {
            if (e->used && e->key == key)
                return e;
        }
        return nullptr;
    }

    // The used entry of key in table, or a vacant one (the last met in the
    // chain, else a new node linked directly after the head) that receives the
    // key and a copy of the default value. The used flag is left to the caller.
    Entry* createEntry(Entry* table, int count, const K& key)
    {
        Entry* head = &table[HashIndex<H>::index(key, count)];
        Entry* vacant = nullptr;
        for (Entry* e = head; e; e = e->next)
        {
            if (!e->used)
                vacant = e;
            else if (e->key == key)
                return e;
        }
        Entry* e = vacant;
        if (!e)
        {
            e = allocateNode();
            e->next = head->next;
            head->next = e;
        }
        e->key = key;
        e->value = m_default;
        return e;
    }

    // Moves every used entry into the next larger table. The new table is built
    // beside the old one, so a failed allocation leaves the table as it was.
    void rehash()
    {
        int count = nextBucketCount(m_bucketCount);
        Entry* table = allocateTable(count);
        try
        {
            for (int i = 0; i < m_bucketCount; ++i)
            {
                for (Entry* e = &m_table[i]; e; e = e->next)
                {
                    if (e->used)
                    {
                        Entry* moved = createEntry(table, count, e->key);
                        moved->value = e->value;
                        moved->used = true;
                    }
                }
            }
        }
        catch (...)
        {
            freeTable(table, count);
            throw;
        }
        freeTable(m_table, m_bucketCount);
        m_table = table;
        m_bucketCount = count;
        m_threshold = thresholdFor(count);
    }
};

} // namespace lang

#endif
