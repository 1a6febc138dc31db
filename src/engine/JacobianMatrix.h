#pragma once

#include "common/Error.h"
#include "engine/PageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace resivo
{

/// The sensitivity matrix `Jacobiano`: data 1 .. N by parameter blocks 1 .. P, indexed
/// (datum, block) and stored block-major, so that each block's column is contiguous over the
/// data. Entry access is checked in debug builds only.
class JacobianMatrix
{
public:
    /// Sets the size; every entry becomes 0. A negative count raises the invalid-argument error.
    void Redim(std::int32_t data, std::int32_t blocks)
    {
        if (data < 0 || blocks < 0)
        {
            Raise(ErrorKind::InvalidArgument, "negative sensitivity matrix size " +
                                                  std::to_string(data) + " x " +
                                                  std::to_string(blocks));
        }
        data_ = data;
        blocks_ = blocks;
        values_.Assign(static_cast<std::size_t>(data) * static_cast<std::size_t>(blocks));
    }

    std::int32_t DataCount() const { return data_; }
    std::int32_t BlockCount() const { return blocks_; }

    double& operator()(std::int32_t j, std::int32_t p) { return values_.Data()[Offset(j, p)]; }
    const double& operator()(std::int32_t j, std::int32_t p) const
    {
        return values_.Data()[Offset(j, p)];
    }

    /// Column of block p: entry j (1-based) at [j - 1]; its N entries are contiguous.
    double* Column(std::int32_t p) { return values_.Data() + ColumnOffset(p); }
    const double* Column(std::int32_t p) const { return values_.Data() + ColumnOffset(p); }

    auto begin() { return values_.Data(); }
    auto end() { return values_.Data() + values_.Size(); }
    auto begin() const { return values_.Data(); }
    auto end() const { return values_.Data() + values_.Size(); }

private:
    std::size_t ColumnOffset(std::int32_t p) const
    {
#ifndef NDEBUG
        if (p < 1 || p > blocks_)
        {
            Raise(ErrorKind::SubscriptOutOfRange, "sensitivity column " + std::to_string(p) +
                                                      " outside 1 to " + std::to_string(blocks_));
        }
#endif
        return static_cast<std::size_t>(p - 1) * static_cast<std::size_t>(data_);
    }

    std::size_t Offset(std::int32_t j, std::int32_t p) const
    {
#ifndef NDEBUG
        if (j < 1 || j > data_ || p < 1 || p > blocks_)
        {
            Raise(ErrorKind::SubscriptOutOfRange,
                  "sensitivity entry (" + std::to_string(j) + ", " + std::to_string(p) +
                      ") outside " + std::to_string(data_) + " x " + std::to_string(blocks_));
        }
#endif
        return static_cast<std::size_t>(p - 1) * static_cast<std::size_t>(data_) +
               static_cast<std::size_t>(j - 1);
    }

    std::int32_t data_ = 0;
    std::int32_t blocks_ = 0;
    PageArray values_;
};

} // namespace resivo
