#pragma once

#include <cstddef>

namespace resivo
{

/// Zeroed memory mapped from the system in whole pages for the time it is needed, and given
/// back to it (not to the heap) when released, so that the process's resident memory falls
/// again at once.
class PageBuffer
{
public:
    PageBuffer() = default;
    ~PageBuffer() { Release(); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    /// Maps `bytes` (at least) of zeroed memory, releasing what was held. Throws
    /// std::bad_alloc when the system refuses.
    void Map(std::size_t bytes);
    /// Maps `bytes` when less is held; what is held stays otherwise, contents included.
    void Reserve(std::size_t bytes)
    {
        if (bytes > size_)
        {
            Map(bytes);
        }
    }
    void Release();

    /// Start of the mapped memory; null when nothing is mapped.
    void* Data() const { return data_; }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

/// Releases a PageBuffer at the end of a scope, however the scope ends.
struct Released
{
    PageBuffer& buffer;
    ~Released() { buffer.Release(); }
};

/// Hands out consecutive, 64-byte aligned pieces of a PageBuffer.
class Carver
{
public:
    /// Bytes that pieces of these sizes take together, alignment included.
    static std::size_t Align(std::size_t bytes) { return (bytes + 63) / 64 * 64; }

    explicit Carver(void* start) : next_(static_cast<char*>(start)) {}

    /// The next piece of `count` values of T.
    template <class T> T* Take(std::size_t count)
    {
        T* piece = reinterpret_cast<T*>(next_);
        next_ += Align(count * sizeof(T));
        return piece;
    }

private:
    char* next_;
};

} // namespace resivo
