#pragma once

#include "common/Error.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

namespace resivo
{

/// An array of 1 to 3 indices, each with its own lower and upper bound (-6..10, or 1..n with
/// an unused 0). Elements are stored contiguously, the last index varying fastest.
/// At() always checks its indices and raises the subscript error: use it for indices that
/// come from files or users. operator() and operator[] check in debug builds only.
/// Redimensioning to a negative count (upper < lower - 1) is refused with the
/// invalid-argument error; an empty range (upper = lower - 1) is allowed.
template <class T, int Rank> class BoundedArray
{
    static_assert(Rank >= 1 && Rank <= 3);
    static_assert(!std::is_same_v<T, bool>, "hold flags as std::int16_t or char");

public:
    using Index = std::ptrdiff_t;

    BoundedArray() { lower_.fill(0), upper_.fill(-1); }

    template <class... Bounds> explicit BoundedArray(Bounds... bounds)
    {
        static_assert(sizeof...(Bounds) == 2 * Rank, "two bounds per index");
        Redim(bounds...);
    }

    /// Sets new bounds (lower, upper for each index); every element becomes T{}.
    template <class... Bounds> void Redim(Bounds... bounds)
    {
        static_assert(sizeof...(Bounds) == 2 * Rank, "two bounds per index");
        std::array<Index, 2 * Rank> b{static_cast<Index>(bounds)...};
        SetBounds(b);
        data_.assign(Count(), T{});
    }

    /// Sets new bounds keeping the elements whose indices lie in both the old and the new
    /// range; new elements are T{}.
    template <class... Bounds> void RedimPreserve(Bounds... bounds)
    {
        static_assert(sizeof...(Bounds) == 2 * Rank, "two bounds per index");
        std::array<Index, 2 * Rank> b{static_cast<Index>(bounds)...};
        CheckBounds(b);
        BoundedArray old = std::move(*this);
        SetBounds(b);
        data_.assign(Count(), T{});
        CopyOverlap(old);
    }

    template <class... Indices> T& At(Indices... indices)
    {
        return data_[CheckedOffset({static_cast<Index>(indices)...})];
    }
    template <class... Indices> const T& At(Indices... indices) const
    {
        return data_[CheckedOffset({static_cast<Index>(indices)...})];
    }

    template <class... Indices> T& operator()(Indices... indices)
    {
        return data_[FastOffset({static_cast<Index>(indices)...})];
    }
    template <class... Indices> const T& operator()(Indices... indices) const
    {
        return data_[FastOffset({static_cast<Index>(indices)...})];
    }

    T& operator[](Index i) requires(Rank == 1) { return data_[FastOffset({i})]; }
    const T& operator[](Index i) const requires(Rank == 1) { return data_[FastOffset({i})]; }

    /// Lower and upper bound of index d (0-based dimension number).
    Index Lower(int d = 0) const { return lower_[d]; }
    Index Upper(int d = 0) const { return upper_[d]; }
    /// Number of values index d takes.
    Index Extent(int d = 0) const { return upper_[d] - lower_[d] + 1; }
    std::size_t Size() const { return data_.size(); }
    bool Contains(std::array<Index, Rank> idx) const
    {
        for (int d = 0; d < Rank; ++d)
        {
            if (idx[d] < lower_[d] || idx[d] > upper_[d])
            {
                return false;
            }
        }
        return true;
    }

    T* Data() { return data_.data(); }
    const T* Data() const { return data_.data(); }
    auto begin() { return data_.begin(); }
    auto end() { return data_.end(); }
    auto begin() const { return data_.begin(); }
    auto end() const { return data_.end(); }

    /// Sets every element to a value.
    void Fill(const T& value) { std::fill(data_.begin(), data_.end(), value); }

private:
    static void CheckBounds(const std::array<Index, 2 * Rank>& b)
    {
        for (int d = 0; d < Rank; ++d)
        {
            if (b[2 * d + 1] < b[2 * d] - 1)
            {
                Raise(ErrorKind::InvalidArgument, "negative array size " +
                                                      std::to_string(b[2 * d]) + " to " +
                                                      std::to_string(b[2 * d + 1]));
            }
        }
    }

    void SetBounds(const std::array<Index, 2 * Rank>& b)
    {
        CheckBounds(b);
        for (int d = 0; d < Rank; ++d)
        {
            lower_[d] = b[2 * d];
            upper_[d] = b[2 * d + 1];
        }
    }

    std::size_t Count() const
    {
        std::size_t n = 1;
        for (int d = 0; d < Rank; ++d)
        {
            n *= static_cast<std::size_t>(Extent(d));
        }
        return n;
    }

    std::size_t UncheckedOffset(const std::array<Index, Rank>& idx) const
    {
        std::size_t offset = 0;
        for (int d = 0; d < Rank; ++d)
        {
            offset = offset * static_cast<std::size_t>(Extent(d)) +
                     static_cast<std::size_t>(idx[d] - lower_[d]);
        }
        return offset;
    }

    std::size_t CheckedOffset(const std::array<Index, Rank>& idx) const
    {
        if (!Contains(idx))
        {
            std::string text = "index (";
            for (int d = 0; d < Rank; ++d)
            {
                text += (d ? ", " : "") + std::to_string(idx[d]);
            }
            text += ") outside (";
            for (int d = 0; d < Rank; ++d)
            {
                text += (d ? ", " : "") + std::to_string(lower_[d]) + " to " +
                        std::to_string(upper_[d]);
            }
            Raise(ErrorKind::SubscriptOutOfRange, text + ")");
        }
        return UncheckedOffset(idx);
    }

    std::size_t FastOffset(const std::array<Index, Rank>& idx) const
    {
#ifndef NDEBUG
        return CheckedOffset(idx);
#else
        return UncheckedOffset(idx);
#endif
    }

    void CopyOverlap(const BoundedArray& old)
    {
        std::array<Index, Rank> lo{};
        std::array<Index, Rank> hi{};
        for (int d = 0; d < Rank; ++d)
        {
            lo[d] = std::max(lower_[d], old.lower_[d]);
            hi[d] = std::min(upper_[d], old.upper_[d]);
            if (hi[d] < lo[d])
            {
                return;
            }
        }
        std::array<Index, Rank> idx = lo;
        while (true)
        {
            data_[UncheckedOffset(idx)] = std::move(old.data_[old.UncheckedOffset(idx)]);
            int d = Rank - 1;
            while (d >= 0 && ++idx[d] > hi[d])
            {
                idx[d] = lo[d];
                --d;
            }
            if (d < 0)
            {
                return;
            }
        }
    }

    std::array<Index, Rank> lower_{};
    std::array<Index, Rank> upper_{};
    std::vector<T> data_;
};

template <class T> using Array1 = BoundedArray<T, 1>;
template <class T> using Array2 = BoundedArray<T, 2>;
template <class T> using Array3 = BoundedArray<T, 3>;

} // namespace resivo
