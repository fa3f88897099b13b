/// @file
/// The growable array that holds every sequence of the library.
#pragma once

#include <cassert>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

/// A contiguous array whose capacity grows and shrinks in whole steps of 100
/// elements: it is always the smallest multiple of 100 that holds the count.
/// Writing operations ignore indices out of range; GetAt answers a default
/// element for them, so no read is ever undefined behaviour. The array owns its
/// elements; copies are independent. A failed allocation, or a count beyond INT_MAX,
/// throws std::bad_alloc. Thread safety: no shared state; concurrent const use of one
/// array is safe, a change must not overlap any other use.
/// @tparam T the element type; elements are moved when the block is resized.
template <class T>
class CGrowArray {
  public:
    /// An empty array without storage (count 0, capacity 0).
    CGrowArray() = default;
    /// An independent copy of every element; capacity by the step rule for the count.
    CGrowArray(const CGrowArray& source) { Append(source); }
    /// Takes the source's elements; the source is left empty.
    CGrowArray(CGrowArray&& source) noexcept { Steal(source); }
    /// Replaces the elements by copies of the source's; assigning to itself does nothing.
    CGrowArray& operator=(const CGrowArray& source) {
        if (this != &source) {
            RemoveAll();
            Append(source);
        }
        return *this;
    }
    /// Replaces the elements by the source's; the source is left empty.
    CGrowArray& operator=(CGrowArray&& source) noexcept {
        if (this != &source) {
            RemoveAll();
            Steal(source);
        }
        return *this;
    }
    /// Destroys every element and releases the storage.
    ~CGrowArray() { RemoveAll(); }

    /// The number of elements.
    int GetSize() const { return m_nSize; }
    /// The capacity of the step rule: the smallest multiple of 100 that holds the count.
    /// It is the array's own measure; the storage behind it grows with the count, by half
    /// at a time from a few slots, so a short array takes little memory.
    int GetCapacity() const { return m_nCapacity; }
    /// The step of the capacity, 100.
    int GetGrowBy() const { return m_nGrowBy; }
    /// Read-only view of the elements 0 .. GetSize() - 1 (null while the array has no
    /// storage); valid until the array next changes its count.
    const T* GetData() const { return m_pData; }

    /// A copy of element i; a default element when i is out of range.
    T GetAt(int i) const { return IsValidIndex(i) ? m_pData[i] : T{}; }
    /// Element i without a copy; 0 <= i < GetSize() is the caller's duty (checked by
    /// an assertion in debug builds).
    const T& ElementAt(int i) const {
        assert(IsValidIndex(i));
        return m_pData[i];
    }

    /// Replaces element i; an index out of range does nothing.
    void SetAt(int i, T value) {
        if (IsValidIndex(i)) m_pData[i] = std::move(value);
    }

    /// Exchanges elements i and j without copying them; bad indices do nothing.
    void SwapAt(int i, int j) {
        if (IsValidIndex(i) && IsValidIndex(j)) std::swap(m_pData[i], m_pData[j]);
    }

    /// Appends an element, growing the capacity by one step when the array is full.
    void Add(T value) {
        if (m_nSize == m_nCapacity) GrowOneStep();
        HoldInBlock(m_nSize + 1);
        new (m_pData + m_nSize) T(std::move(value));
        ++m_nSize;
    }

    /// Inserts before element i for 0 <= i < count; any other index (also 0 on an
    /// empty array) does nothing.
    void InsertAt(int i, T value) {
        if (!IsValidIndex(i)) return;
        if (m_nSize == m_nCapacity) GrowOneStep();
        HoldInBlock(m_nSize + 1);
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

    /// Removes element i for 0 <= i < count, closes the gap, then FreeExtra; any other
    /// index does nothing.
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

    /// Makes room for count elements in the block behind the capacity, so that growing
    /// to count moves no element: the count and the capacity of the step rule stay as
    /// they are, and a change that lowers the capacity below half the room gives the
    /// room back. A count the block holds already does nothing; a count whose step
    /// capacity exceeds INT_MAX throws std::bad_alloc.
    void Reserve(int count) {
        if (count > m_nAllocated) ReallocateBlock(SlotsFor(count));
    }

    /// Gives back one step of free slots when a whole step is free.
    void FreeExtra() {
        if (m_nCapacity >= m_nSize + m_nGrowBy) SetCapacity(m_nCapacity - m_nGrowBy);
    }

    /// Keeps the first count elements and destroys the rest; the capacity becomes the
    /// one the step rule gives for count, as if the tail had been removed one by one
    /// from the back. A count outside 0 .. GetSize() does nothing.
    void Truncate(int count) {
        if (count < 0 || count > m_nSize) return;
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int i = count; i < m_nSize; ++i) m_pData[i].~T();
        }
        m_nSize = count;
        SetCapacity(StepCapacity(count));
    }

    /// Destroys all elements and releases the block: the array is like a new one.
    void RemoveAll() {
        DestroyElements();
        std::free(m_pData);
        m_pData = nullptr;
        m_nSize = 0;
        m_nCapacity = 0;
        m_nAllocated = 0;
    }

    /// Adds a copy of each element of source, in order. Appending an array to itself
    /// appends the elements it held at the call once.
    void Append(const CGrowArray& source) {
        if (source.m_nSize > 0) CopyAtEnd(source, 0, source.m_nSize);
    }

    /// Adds copies of source's elements first .. first + count - 1, in order: the part
    /// of that range that source holds, nothing for count <= 0. The capacity is the
    /// one that adding them one by one gives. Appending from itself copies elements it
    /// held at the call.
    void Append(const CGrowArray& source, int first, int count) {
        const long long end = static_cast<long long>(first) + count;
        const int from = first > 0 ? first : 0;
        const int to = end < source.m_nSize ? static_cast<int>(end) : source.m_nSize;
        if (to > from) CopyAtEnd(source, from, to - from);
    }

  private:
    bool IsValidIndex(int i) const { return i >= 0 && i < m_nSize; }

    // Appends copies of source's elements from .. from + count - 1, all of them held.
    void CopyAtEnd(const CGrowArray& source, int from, int count) {
        if (count > INT_MAX - m_nSize) throw std::bad_alloc();
        const int total = m_nSize + count;
        SetCapacity(StepCapacity(total));
        HoldInBlock(total);  // may move source's block too
        const T* elements = source.m_pData + from;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memcpy(static_cast<void*>(m_pData + m_nSize), elements,
                        sizeof(T) * static_cast<size_t>(count));
            m_nSize = total;
        } else {
            for (int i = 0; i < count; ++i) {
                new (m_pData + m_nSize) T(elements[i]);
                ++m_nSize;
            }
        }
    }

    int StepCapacity(int count) const {
        const long long steps = (static_cast<long long>(count) + m_nGrowBy - 1) / m_nGrowBy;
        if (steps * m_nGrowBy > INT_MAX) throw std::bad_alloc();
        return static_cast<int>(steps * m_nGrowBy);
    }

    void GrowOneStep() {
        if (m_nCapacity > INT_MAX - m_nGrowBy) throw std::bad_alloc();
        SetCapacity(m_nCapacity + m_nGrowBy);
    }

    // The capacity of the step rule is what callers see; the block behind it holds the
    // elements. A block for count elements takes the step capacity, or twice the count
    // when that is less, so that a short array takes a short block and a long one has
    // the room of its step for a few more; a full block grows by half of its size at a
    // time, so that filling n elements moves each element a constant number of times on
    // average. It shrinks to the capacity once less than half of it would be in use,
    // when the capacity goes down (growing keeps the room Reserve made), and goes with
    // the last element.
    void SetCapacity(int capacity) {
        if (capacity <= 0) {
            DestroyElements();
            std::free(m_pData);
            m_pData = nullptr;
            m_nAllocated = 0;
        } else if (capacity < m_nCapacity && m_nAllocated / 2 > capacity) {
            ReallocateBlock(capacity);
        }
        m_nCapacity = capacity;
    }

    // The slots of a block for count elements; throws for a count that no capacity holds.
    int SlotsFor(int count) const {
        const int step = StepCapacity(count);
        const int twice = count > step / 2 ? step : 2 * count;
        return twice > kFirstBlock ? twice : kFirstBlock;  // a step holds kFirstBlock
    }

    // Makes the block hold count elements, count being within the capacity.
    void HoldInBlock(int count) {
        if (count <= m_nAllocated) return;
        const int half = m_nAllocated / 2;
        const int grown = m_nAllocated > INT_MAX - half ? INT_MAX : m_nAllocated + half;
        const int slots = SlotsFor(count);
        ReallocateBlock(grown > slots ? grown : slots);
    }

    // Moves the elements into a block of the given number of slots (at least count).
    void ReallocateBlock(int slots) {
        const size_t bytes = sizeof(T) * static_cast<size_t>(slots);
        T* block = nullptr;
        if constexpr (std::is_trivially_copyable_v<T>) {
            block = static_cast<T*>(std::realloc(m_pData, bytes));
            if (block == nullptr) throw std::bad_alloc();
        } else {
            block = static_cast<T*>(std::malloc(bytes));
            if (block == nullptr) throw std::bad_alloc();
            for (int i = 0; i < m_nSize; ++i) new (block + i) T(std::move(m_pData[i]));
            DestroyElements();
            std::free(m_pData);
        }
        m_pData = block;
        m_nAllocated = slots;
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
        m_nAllocated = std::exchange(source.m_nAllocated, 0);
    }

    T* m_pData = nullptr;
    int m_nCapacity = 0;
    int m_nSize = 0;
    static constexpr int kFirstBlock = 8;  // the fewest slots of a block

    const int m_nGrowBy = 100;
    int m_nAllocated = 0;  // slots in the block, at least m_nSize
};

/// An array of ints.
using CIntArray = CGrowArray<int>;
/// An array of doubles.
using CDoubleArray = CGrowArray<double>;
