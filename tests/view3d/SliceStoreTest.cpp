/*
 * Checks how slices are gathered from windows in two passes: the first counts the shown windows
 * and finds the largest size, then the arrays are dimensioned, and the second lets each window
 * fill the next slot. FakeWindow plays both passes, and the tests read the shared SliceStore
 * afterwards. They also cover a gathering with nothing to show and a second one after the store is
 * emptied.
 */
#include "view3d/SliceStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

// A window that offers a slice of a given size when its section is shown, as a data-set
// window does, and writes its name into the slot the second pass gives it.
class FakeWindow : public Aggiornamento3D
{
public:
    FakeWindow(std::string name, bool shown, std::int16_t columns, std::int16_t rows)
        : name_(std::move(name)), shown_(shown), columns_(columns), rows_(rows)
    {
    }

    // First pass: counts the slice and raises the two maxima, but writes no data because the
    // arrays do not have their size yet.
    void AggiornaParametri3D(SliceStore& store) override
    {
        if (!shown_)
        {
            return;
        }
        ++store.NumSlice;
        store.NumColonneSlice = std::max(store.NumColonneSlice, columns_);
        store.NumRigheSlice = std::max(store.NumRigheSlice, rows_);
    }

    void AggiornaDati3D(SliceStore& store) override
    {
        if (!shown_)
        {
            return;
        }
        // NumSlice serves as the slot counter again, so it has to be back at 0 before this pass;
        // otherwise the first of two windows would get slot 3.
        const std::int16_t k = ++store.NumSlice;
        store.NomiSlice.At(k) = name_;
        store.VerticiSlice.At(k, 0) =
            NodoSlice{static_cast<float>(columns_), static_cast<float>(rows_), 0.0f, 0.0};
        // Writes the window's last node, so the arrays must reach its full size.
        store.ValoriSlice.At(k, rows_, columns_) = 1.0f;
    }

private:
    std::string name_;
    bool shown_;
    std::int16_t columns_;
    std::int16_t rows_;
};

TEST(SliceStore, TwoShownWindowsAreCountedDimensionedAndFilledInOrder)
{
    FakeWindow main("main", false, 0, 0);
    // The largest column count and the largest row count come from different windows, 35 and 10,
    // and the hidden 50 by 50 must not count.
    FakeWindow first("first", true, 20, 10);
    FakeWindow hidden("hidden", false, 50, 50);
    FakeWindow second("second", true, 35, 8);
    SliceStore store;
    store.ValoriSlice.Redim(0, 1, -1, 1, 0, 1);
    store.ValoriSlice.At(1, 1, 1) = 7.0f;

    ASSERT_TRUE(RaccogliSliceFinestre(store, {&main, &first, &hidden, &second}));

    EXPECT_EQ(store.NumSlice, 2);
    EXPECT_EQ(store.NumColonneSlice, 35);
    EXPECT_EQ(store.NumRigheSlice, 10);
    EXPECT_EQ(store.ValoriSlice.Lower(0), 0);
    EXPECT_EQ(store.ValoriSlice.Upper(0), 2);
    EXPECT_EQ(store.ValoriSlice.Lower(1), -1);
    EXPECT_EQ(store.ValoriSlice.Upper(1), 10);
    EXPECT_EQ(store.ValoriSlice.Lower(2), 0);
    // One column more than the largest slice, 35 + 1; the outlines below need 2 * 35 + 1 = 71
    // points.
    EXPECT_EQ(store.ValoriSlice.Upper(2), 36);
    for (const auto* outline : {&store.ContornoSlice, &store.ContornoSliceRuotato})
    {
        EXPECT_EQ(outline->Upper(0), 2);
        EXPECT_EQ(outline->Upper(1), 71);
    }
    for (const auto* corners : {&store.VerticiSlice, &store.VerticiSliceRuotati})
    {
        EXPECT_EQ(corners->Upper(0), 2);
        EXPECT_EQ(corners->Upper(1), 4);
    }
    EXPECT_EQ(store.EstremiSlice.Upper(), 2);
    EXPECT_EQ(store.NomiSlice.At(1), "first");
    EXPECT_EQ(store.NomiSlice.At(2), "second");
    EXPECT_EQ(store.VerticiSlice.At(1, 0).X, 20.0f);
    EXPECT_EQ(store.VerticiSlice.At(1, 0).Y, 10.0f);
    // The second pass writes nodes (10, 20) and (8, 35), so the old 7 here can only go by the
    // arrays being cleared.
    EXPECT_EQ(store.ValoriSlice.At(1, 1, 1), 0.0f) << "the re-dimensioning clears";
}

TEST(SliceStore, NoShownWindowLeavesTheStoreAsItWas)
{
    FakeWindow hidden("hidden", false, 5, 5);
    SliceStore store;
    store.NumColonneSlice = 3;
    store.ValoriSlice.Redim(0, 1, -1, 1, 0, 1);
    store.ValoriSlice.At(1, 1, 1) = 7.0f;

    EXPECT_FALSE(RaccogliSliceFinestre(store, {&hidden}));
    EXPECT_FALSE(RaccogliSliceFinestre(store, {}));

    EXPECT_EQ(store.NumSlice, 0);
    EXPECT_EQ(store.NumColonneSlice, 3);
    EXPECT_EQ(store.ValoriSlice.At(1, 1, 1), 7.0f);
}

TEST(SliceStore, ReopeningAfterSvuotaCountsAgainFromZero)
{
    FakeWindow big("big", true, 30, 12);
    FakeWindow small("small", true, 4, 2);
    SliceStore store;
    ASSERT_TRUE(RaccogliSliceFinestre(store, {&big}));
    // Windows only ever raise the maxima, so without this reset the 30 and 12 of the big window
    // would win over the 4 and 2 of the small one.
    Svuota(store);
    EXPECT_EQ(store.NumSlice, 0);
    EXPECT_EQ(store.NumColonneSlice, 0);
    EXPECT_EQ(store.NumRigheSlice, 0);

    ASSERT_TRUE(RaccogliSliceFinestre(store, {&small}));
    EXPECT_EQ(store.NumSlice, 1);
    EXPECT_EQ(store.ValoriSlice.Upper(2), 5);
    EXPECT_EQ(store.ValoriSlice.Upper(1), 2);
}

} // namespace
} // namespace resivo
