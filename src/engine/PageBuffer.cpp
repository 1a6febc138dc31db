#include "engine/PageBuffer.h"

#include <new>

#include <sys/mman.h>

namespace resivo
{

void PageBuffer::Map(std::size_t bytes)
{
    Release();
    if (bytes == 0)
    {
        return;
    }
    void* data = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
    {
        throw std::bad_alloc();
    }
    data_ = data;
    size_ = bytes;
}

void PageBuffer::Release()
{
    if (data_ != nullptr)
    {
        munmap(data_, size_);
        data_ = nullptr;
        size_ = 0;
    }
}

} // namespace resivo
