#pragma once

#include "common/Error.h"
#include "engine/PageBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace resivo
{

/// A dense n x n matrix of doubles, 1-based, stored row after row. As `Normale` it holds two
/// parts: the strict upper triangle (i < j) keeps the reference copy of the normal matrix and
/// the lower triangle with the diagonal (i >= j) is the working part that each solution
/// rebuilds; Working(i, j) reads the symmetric matrix held in that part. Entry access is
/// checked in debug builds only.
class SquareMatrix
{
public:
    SquareMatrix() = default;
    explicit SquareMatrix(std::int32_t n) { Redim(n); }

    /// Sets the order; every entry becomes 0. A negative order raises the invalid-argument error.
    void Redim(std::int32_t n)
    {
        if (n < 0)
        {
            Raise(ErrorKind::InvalidArgument, "negative matrix order " + std::to_string(n));
        }
        n_ = n;
        data_.Assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    }

    std::int32_t Size() const { return n_; }

    double& operator()(std::int32_t i, std::int32_t j) { return data_.Data()[Offset(i, j)]; }
    const double& operator()(std::int32_t i, std::int32_t j) const
    {
        return data_.Data()[Offset(i, j)];
    }

    /// Entry (i, j) of the symmetric matrix of the working part: A(max(i, j), min(i, j)).
    double Working(std::int32_t i, std::int32_t j) const
    {
        return i >= j ? (*this)(i, j) : (*this)(j, i);
    }

    /// Row i from its column 1; the row's n entries are contiguous.
    double* Row(std::int32_t i) { return data_.Data() + Offset(i, 1); }
    const double* Row(std::int32_t i) const { return data_.Data() + Offset(i, 1); }

private:
    std::size_t Offset(std::int32_t i, std::int32_t j) const
    {
#ifndef NDEBUG
        if (i < 1 || i > n_ || j < 1 || j > n_)
        {
            Raise(ErrorKind::SubscriptOutOfRange, "matrix entry (" + std::to_string(i) + ", " +
                                                      std::to_string(j) + ") outside order " +
                                                      std::to_string(n_));
        }
#endif
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(n_) +
               static_cast<std::size_t>(j - 1);
    }

    std::int32_t n_ = 0;
    PageArray data_;
};

} // namespace resivo
