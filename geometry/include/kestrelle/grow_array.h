// The growable array that holds every sequence of the library.
#pragma once

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// A contiguous array that grows and shrinks its storage in whole steps of 100
// elements: its capacity is always the smallest multiple of 100 that holds its
// count. Writing operations ignore indices out of range; GetAt answers a default
// element for them, so no read is ever undefined behaviour.
template <class T>
class CGrowArray {
public:
    CGrowArray() = default;
    CGrowArray(const CGrowArray& source) { Append(source); }
    CGrowArray(CGrowArray&& source) noexcept { Steal(source); }
    CGrowArray& operator=(const CGrowArray& source) {
        if (this != &source) {
            RemoveAll();
            Append(source);
        }
        return *this;
    }
    CGrowArray& operator=(CGrowArray&& source) noexcept {
        if (this != &source) {
            RemoveAll();
            Steal(source);
        }
        return *this;
    }
    ~CGrowArray() { RemoveAll(); }

    int GetSize() const { return m_nSize; }
    int GetCapacity() const { return m_nCapacity; }
    int GetGrowBy() const { return m_nGrowBy; }
    // Read-only view of the elements 0 .. GetSize() - 1 (null while empty).
    const T* GetData() const { return m_pData; }

    // A copy of element i; a default element when i is out of range.
    T GetAt(int i) const { return IsValidIndex(i) ? m_pData[i] : T{}; }

    void SetAt(int i, T value) {
        if (IsValidIndex(i)) m_pData[i] = std::move(value);
    }

    void Add(T value) {
        if (m_nSize == m_nCapacity) Reallocate(GrownCapacity());
        new (m_pData + m_nSize) T(std::move(value));
        ++m_nSize;
    }

    // Inserts before element i for 0 <= i < count; any other index does nothing.
    void InsertAt(int i, T value) {
        if (!IsValidIndex(i)) return;
        if (m_nSize == m_nCapacity) Reallocate(GrownCapacity());
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(static_cast<void*>(m_pData + i + 1), m_pData + i,
                         sizeof(T) * static_cast<size_t>(m_nSize - i));
            new (m_pData + i) T(std::move(value));
        } else {
            new (m_pData + m_nSize) T(std::move(m_pData[m_nSize - 1]));
            for (int j = m_nSize - 1; j > i; --j) m_pData[j] = std::move(m_pData[j - 1]);
            m_pData[i] = std::move(value);
        }
        ++m_nSize;
    }

    // Removes element i for 0 <= i < count, closes the gap, then FreeExtra.
    void RemoveAt(int i) {
        if (!IsValidIndex(i)) return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(static_cast<void*>(m_pData + i), m_pData + i + 1,
                         sizeof(T) * static_cast<size_t>(m_nSize - i - 1));
        } else {
            for (int j = i; j < m_nSize - 1; ++j) m_pData[j] = std::move(m_pData[j + 1]);
            m_pData[m_nSize - 1].~T();
        }
        --m_nSize;
        FreeExtra();
    }

    // Gives back one step of free slots when a whole step is free.
    void FreeExtra() {
        if (m_nCapacity >= m_nSize + m_nGrowBy) Reallocate(m_nCapacity - m_nGrowBy);
    }

    // Destroys all elements and releases the block: the array is like a new one.
    void RemoveAll() {
        DestroyElements();
        std::free(m_pData);
        m_pData = nullptr;
        m_nSize = 0;
        m_nCapacity = 0;
    }

    // Adds a copy of each element of source, in order. Appending an array to itself
    // appends the elements it held at the call once.
    void Append(const CGrowArray& source) {
        const int count = source.m_nSize;
        for (int i = 0; i < count; ++i) Add(source.m_pData[i]);
    }

private:
    bool IsValidIndex(int i) const { return i >= 0 && i < m_nSize; }

    int GrownCapacity() const {
        if (m_nCapacity > INT_MAX - m_nGrowBy) throw std::bad_alloc();
        return m_nCapacity + m_nGrowBy;
    }

    // Moves the elements into a block of the given capacity (0: no block).
    void Reallocate(int capacity) {
        const size_t bytes = sizeof(T) * static_cast<size_t>(capacity);
        T* block = nullptr;
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (capacity == 0) {
                std::free(m_pData);
            } else {
                block = static_cast<T*>(std::realloc(m_pData, bytes));
                if (block == nullptr) throw std::bad_alloc();
            }
        } else {
            if (capacity > 0) {
                block = static_cast<T*>(std::malloc(bytes));
                if (block == nullptr) throw std::bad_alloc();
                for (int i = 0; i < m_nSize; ++i) new (block + i) T(std::move(m_pData[i]));
            }
            DestroyElements();
            std::free(m_pData);
        }
        m_pData = block;
        m_nCapacity = capacity;
    }

    void DestroyElements() {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int i = 0; i < m_nSize; ++i) m_pData[i].~T();
        }
    }

    void Steal(CGrowArray& source) {
        m_pData = std::exchange(source.m_pData, nullptr);
        m_nCapacity = std::exchange(source.m_nCapacity, 0);
        m_nSize = std::exchange(source.m_nSize, 0);
    }

    T* m_pData = nullptr;
    int m_nCapacity = 0;
    int m_nSize = 0;
    const int m_nGrowBy = 100;
};

using CIntArray = CGrowArray<int>;
using CDoubleArray = CGrowArray<double>;
