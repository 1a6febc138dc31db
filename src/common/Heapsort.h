#pragma once

#include "common/BoundedArray.h"

#include <cstddef>
#include <vector>

namespace resivo
{

/// Sorts positions 0..n-1 of `items` into ascending key order by the heapsort steps the
/// data files' order depends on: the heap's top position 0 has position 1 as its only
/// child, the children of k >= 1 are 2k and 2k + 1; between equal children the first is
/// taken and a sifted record stops above a child of equal key. The sort is not stable, and
/// its order of equal keys is part of what later files inherit.
/// `key(item)` returns a value compared with < and >=. Whole items are moved.
template <class Item, class KeyOf> void HeapsortSteps(std::vector<Item>& items, KeyOf key)
{
    if (items.size() < 2)
    {
        return;
    }
    using Index = std::ptrdiff_t;
    const Index m0 = static_cast<Index>(items.size()) - 1;

    // Build.
    for (Index k = m0 / 2; k >= 0; --k)
    {
        Item v = items[static_cast<std::size_t>(k)];
        Index j = 2 * k;
        while (j <= m0)
        {
            if (j < m0 && key(items[static_cast<std::size_t>(j)]) <
                              key(items[static_cast<std::size_t>(j + 1)]))
            {
                ++j;
            }
            if (key(v) >= key(items[static_cast<std::size_t>(j)]))
            {
                break;
            }
            items[static_cast<std::size_t>(j / 2)] = items[static_cast<std::size_t>(j)];
            // Position 0 is its own first child; step on to 1 so that a key that compares
            // with nothing (NaN) cannot hold the walk in place.
            j = j == 0 ? 1 : 2 * j;
        }
        items[static_cast<std::size_t>(j / 2)] = std::move(v);
    }

    // Extract, largest first, into the work array from the end.
    std::vector<Item> work(items.size());
    Index m = m0;
    for (Index t = m0; t >= 0; --t)
    {
        work[static_cast<std::size_t>(t)] = items[0];
        Item v = items[static_cast<std::size_t>(m)];
        --m;
        Index parent = 0;
        Index j = 1;
        while (j <= m)
        {
            if (j < m && key(items[static_cast<std::size_t>(j)]) <
                             key(items[static_cast<std::size_t>(j + 1)]))
            {
                ++j;
            }
            if (key(v) >= key(items[static_cast<std::size_t>(j)]))
            {
                break;
            }
            items[static_cast<std::size_t>(parent)] = items[static_cast<std::size_t>(j)];
            parent = j;
            j = 2 * parent;
        }
        items[static_cast<std::size_t>(parent)] = std::move(v);
    }
    items = std::move(work);
}

/// Sorts the whole array, from its lower to its upper bound, into ascending order
/// (the heapsort steps above).
void OrdinaVettore(Array1<float>& values);

} // namespace resivo
