// Growable array of values: the engine's byte buffer, list and record-list type.
// Slots between the size and the capacity always hold default values.
#ifndef LANG_ARRAY_H
#define LANG_ARRAY_H

#include <lang/OutOfMemoryException.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>

namespace lang
{

template <class T>
class Array
{
public:
    Array() : m_data(nullptr), m_size(0), m_capacity(0) {}

    // count copies of fill.
    Array(int count, const T& fill) : m_data(nullptr), m_size(0), m_capacity(0) { resize(count, fill); }

    Array(const Array& other) : m_data(nullptr), m_size(0), m_capacity(0) { *this = other; }

    ~Array() { delete[] m_data; }

    // Resizes to the other's size and assigns the elements one by one.
    Array& operator=(const Array& other)
    {
        if (this != &other)
        {
            resize(other.m_size);
            copyElements(m_data, other.m_data, other.m_size);
        }
        return *this;
    }

    // No bounds check: callers keep indexes below the size.
    T& operator[](int index) { return m_data[index]; }
    const T& operator[](int index) const { return m_data[index]; }

    int size() const { return m_size; }
    int capacity() const { return m_capacity; }
    bool isEmpty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    // Grows the storage to twice the capacity (at least 32 bytes' worth of
    // elements) or to the requested count when that is larger. Never shrinks.
    // Throws lang::OutOfMemoryException, leaving the array unchanged, when the
    // storage cannot be allocated.
    void setCapacity(int requested)
    {
        long long cap = 2LL * m_capacity;
        if (cap * static_cast<long long>(sizeof(T)) < 32)
            cap = (32 + static_cast<long long>(sizeof(T)) - 1) / static_cast<long long>(sizeof(T));
        if (cap < requested)
            cap = requested;
        if (cap > INT_MAX)
            cap = INT_MAX;
        if (static_cast<unsigned long long>(cap) > PTRDIFF_MAX / sizeof(T))
            throwOutOfMemory();

        T* storage = new (std::nothrow) T[static_cast<size_t>(cap)];
        if (!storage)
            throwOutOfMemory();

        try
        {
            int keep = m_size < cap ? m_size : static_cast<int>(cap);
            std::copy(m_data, m_data + keep, storage);
        }
        catch (...)
        {
            delete[] storage;
            throw;
        }
        std::fill(m_data, m_data + m_capacity, T());
        delete[] m_data;
        m_data = storage;
        m_capacity = static_cast<int>(cap);
    }

    // New slots from the old size up to count receive copies of fill; slots
    // given up are reset to the default value. A negative count counts as 0.
    void resize(int count, const T& fill = T())
    {
        if (count < 0)
            count = 0;
        if (count > m_capacity)
        {
            T copy = fill; // fill may be one of our own elements
            setCapacity(count);
            std::fill(m_data + m_size, m_data + count, copy);
        }
        else
        {
            if (count > m_size)
                std::fill(m_data + m_size, m_data + count, fill);
            else if (count < m_size)
                std::fill(m_data + count, m_data + m_size, T());
        }
        m_size = count;
    }

    // Appends a copy of value; value may be one of the array's own elements.
    void add(const T& value)
    {
        T copy = value;
        if (m_size == INT_MAX)
            throwOutOfMemory();
        if (m_size >= m_capacity)
            setCapacity(m_size + 1);
        m_data[m_size] = copy;
        ++m_size;
    }

    // Moves the later elements down by one and resets the freed last slot.
    void remove(int index)
    {
        copyElements(m_data + index, m_data + index + 1, m_size - index - 1);
        --m_size;
        m_data[m_size] = T();
    }

    void removeFirst() { remove(0); }

    // Resets every element to the default value (releasing pointers); keeps the storage.
    void clear()
    {
        std::fill(m_data, m_data + m_size, T());
        m_size = 0;
    }

    // Index of the first element equal to value, -1 when absent.
    int indexOf(const T& value) const
    {
        for (int i = 0; i < m_size; ++i)
        {
            if (m_data[i] == value)
                return i;
        }
        return -1;
    }

private:
    T* m_data;
    int m_size;
    int m_capacity;

    // Element-wise assignment from the front; safe for moving elements down.
    static void copyElements(T* dst, const T* src, int count)
    {
        if (count > 0)
            std::copy(src, src + count, dst);
    }
};

} // namespace lang

#endif
