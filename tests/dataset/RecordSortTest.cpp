/*
 * Checks the sorts that reorder measurements by pseudo depth, pseudo position or dipole, and the
 * grouping by array type, together with the records that must move in step with them. The builders
 * stamp each record with its starting index, so after a sort the tags show both the new order and
 * whether the paired records stayed together. Sorts() lets the same tests run over the three heap
 * sorts, in their array and DataSet forms. The heap sorts raise RuntimeError on a bad range and
 * are not stable, while the grouping returns false on failure and is stable.
 */
#include "dataset/RecordSort.h"

#include "common/Error.h"
#include "common/Heapsort.h"
#include "dataset/ArrayTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{
namespace
{

using Sort =
    std::function<void(Array1<DatiMisura>&, Array1<DatiQuadripolo>&, std::int32_t, std::int32_t)>;
using SortDataSet = std::function<void(DataSet&, std::int32_t, std::int32_t)>;

// One sort under test: its form over two arrays, its form over a DataSet, and the setter for the
// field it orders by. The setter lets the tests state keys as plain integers.
struct SortCase
{
    const char* name;
    Sort sort;
    SortDataSet sortDataSet;
    std::function<void(DatiMisura&, int)> setKey;
};

// A new heap sort on measurements only needs a row here to be covered by the tests that loop over
// this table.
const std::vector<SortCase>& Sorts()
{
    // The lambdas are needed because each sort is overloaded for arrays and for a DataSet, and
    // std::function cannot pick an overload from the bare name.
    static const std::vector<SortCase> sorts = {
        {"ZPseudo",
         [](Array1<DatiMisura>& m, Array1<DatiQuadripolo>& q, std::int32_t lo, std::int32_t hi)
         { OrdinaMisurePerZPseudo(m, q, lo, hi); },
         [](DataSet& ds, std::int32_t lo, std::int32_t hi) { OrdinaMisurePerZPseudo(ds, lo, hi); },
         [](DatiMisura& d, int key) { d.ZPseudo = static_cast<float>(key); }},
        {"XPseudo",
         [](Array1<DatiMisura>& m, Array1<DatiQuadripolo>& q, std::int32_t lo, std::int32_t hi)
         { OrdinaMisurePerXPseudo(m, q, lo, hi); },
         [](DataSet& ds, std::int32_t lo, std::int32_t hi) { OrdinaMisurePerXPseudo(ds, lo, hi); },
         [](DatiMisura& d, int key) { d.XPseudo = static_cast<float>(key); }},
        {"DipoloA",
         [](Array1<DatiMisura>& m, Array1<DatiQuadripolo>& q, std::int32_t lo, std::int32_t hi)
         { OrdinaMisurePerDipolo(m, q, lo, hi); },
         [](DataSet& ds, std::int32_t lo, std::int32_t hi) { OrdinaMisurePerDipolo(ds, lo, hi); },
         [](DatiMisura& d, int key) { d.DipoloA = static_cast<std::int16_t>(key); }},
    };
    return sorts;
}

// Records 0..keys.size()+1: entry 0 and the last entry lie outside the sorted range 1..n.
// Record i carries the tag i in every field that must travel with it.
struct Records
{
    Array1<DatiMisura> misure;
    Array1<DatiQuadripolo> quadripoli;
};

// Builds the records for the given keys, where keys[0] belongs to record 1. Five keys give records
// 0..6.
Records Make(const SortCase& c, const std::vector<int>& keys)
{
    const auto last = static_cast<std::int32_t>(keys.size()) + 1;
    Records r{Array1<DatiMisura>(0, last), Array1<DatiQuadripolo>(0, last)};
    for (std::int32_t i = 0; i <= last; ++i)
    {
        const bool inside = i >= 1 && i < last;
        // The two outer records get keys that do not belong to the data: with five keys, -100 at
        // record 0 and -700 at record 6. A sort that ran one record too far would pull the -700
        // forward and show up in the order.
        c.setKey(r.misure(i), inside ? keys[static_cast<std::size_t>(i - 1)] : -100 * (i + 1));
        r.misure(i).Numero = i;
        r.misure(i).OrdineEsclusione = 1000 + i;
        r.misure(i).XGeo = 10.0 * i;
        r.misure(i).YGeo = -10.0 * i;
        r.quadripoli(i).Numero = i;
        r.quadripoli(i).A = static_cast<std::int16_t>(i);
    }
    return r;
}

// Lists the starting indices of the records now at lo..hi, both ends included.
std::vector<int> Order(const Records& r, std::int32_t lo, std::int32_t hi)
{
    std::vector<int> order;
    for (std::int32_t i = lo; i <= hi; ++i)
    {
        order.push_back(r.misure(i).Numero);
    }
    return order;
}

// The measurement's own Numero serves as the reference, so this holds for whatever order the sort
// produced; it proves pairing, not sorting.
void ExpectRecordsWhole(const Records& r)
{
    for (std::int32_t i = r.misure.Lower(); i <= r.misure.Upper(); ++i)
    {
        const int tag = r.misure(i).Numero;
        ASSERT_EQ(r.quadripoli(i).Numero, tag) << i;
        ASSERT_EQ(r.quadripoli(i).A, tag) << i;
        ASSERT_EQ(r.misure(i).OrdineEsclusione, 1000 + tag) << i;
        ASSERT_EQ(r.misure(i).XGeo, 10.0 * tag) << i;
        ASSERT_EQ(r.misure(i).YGeo, -10.0 * tag) << i;
    }
}

TEST(RecordSortTest, SortsTheRangeAndMovesPairsWhole)
{
    for (const SortCase& c : Sorts())
    {
        SCOPED_TRACE(c.name);
        // Key 1 starts at record 2, key 2 at record 3 and key 3 at record 1, so the tags must read
        // 2, 3, 1 before the untouched 4 and 5.
        Records r = Make(c, {3, 1, 2, 4, 5});
        c.sort(r.misure, r.quadripoli, 1, 5);
        // Keys 1..5 were at records 2, 3, 1, 4, 5; records 0 and 6 stay where they were.
        EXPECT_EQ(Order(r, 0, 6), (std::vector<int>{0, 2, 3, 1, 4, 5, 6}));
        ExpectRecordsWhole(r);
    }
}

// The order of equal keys is part of the expected result, so swapping in another algorithm fails
// here even if its keys come out ascending.
TEST(RecordSortTest, EqualKeysComeOutInTheHeapOrder)
{
    // Keys 2, 1, 2, 1 on a, b, c, d end as d, b, c, a; a stable sort would give b, d, a, c.
    for (const SortCase& c : Sorts())
    {
        SCOPED_TRACE(c.name);
        Records r = Make(c, {2, 1, 2, 1});
        c.sort(r.misure, r.quadripoli, 1, 4);
        EXPECT_EQ(Order(r, 1, 4), (std::vector<int>{4, 2, 3, 1}));
        ExpectRecordsWhole(r);
    }
}

TEST(RecordSortTest, ManyKeysWithRepeatsEndAscending)
{
    // The standard fixes the sequence of mt19937 for a given seed, so the keys are the same on
    // every run. With 997 keys and 50 values, at least one value occurs 20 times or more.
    std::mt19937 random(7);
    std::vector<int> keys(997);
    for (int& k : keys)
    {
        k = static_cast<int>(random() % 50);
    }
    for (const SortCase& c : Sorts())
    {
        SCOPED_TRACE(c.name);
        Records r = Make(c, keys);
        c.sort(r.misure, r.quadripoli, 3, 900);
        // Records 3..900 hold keys[2] to keys[899], hence the offsets 2 and 900, the latter being
        // one past the end.
        std::vector<int> sorted(keys.begin() + 2, keys.begin() + 900);
        std::sort(sorted.begin(), sorted.end());
        for (std::int32_t i = 3; i <= 900; ++i)
        {
            // Numero is the record's starting index, so keys[Numero - 1] recovers its key without
            // reading the field that the sort used.
            ASSERT_EQ(keys[static_cast<std::size_t>(r.misure(i).Numero - 1)],
                      sorted[static_cast<std::size_t>(i - 3)]);
        }
        // The neighbours on both sides of the range and the two outermost records, 0 and 998, must
        // not have moved.
        for (std::int32_t i : {0, 1, 2, 901, 998})
        {
            ASSERT_EQ(r.misure(i).Numero, i);
        }
        ExpectRecordsWhole(r);
        // Equal keys come out in the order of the heap's steps over the whole records.
        std::vector<std::pair<int, int>> whole;
        for (std::int32_t i = 3; i <= 900; ++i)
        {
            whole.emplace_back(keys[static_cast<std::size_t>(i - 1)], i);
        }
        // Only the key is compared. The index in the second member merely records where each pair
        // started and must not break ties, or the expected order would become a stable one.
        HeapsortSteps(whole, [](const std::pair<int, int>& p) { return p.first; });
        std::vector<int> expected;
        for (const auto& p : whole)
        {
            expected.push_back(p.second);
        }
        EXPECT_EQ(Order(r, 3, 900), expected);
    }
}

// A range of one record or a reversed one does nothing. Three keys give records 0..4, so an upper
// end of 5 and a lower end of -1 both raise, and the order afterwards shows that nothing had
// moved.
TEST(RecordSortTest, EmptyReversedAndOutOfRangeRanges)
{
    for (const SortCase& c : Sorts())
    {
        SCOPED_TRACE(c.name);
        Records r = Make(c, {3, 1, 2});
        c.sort(r.misure, r.quadripoli, 2, 2);
        c.sort(r.misure, r.quadripoli, 3, 1);
        EXPECT_EQ(Order(r, 0, 4), (std::vector<int>{0, 1, 2, 3, 4}));
        EXPECT_THROW(c.sort(r.misure, r.quadripoli, 1, 5), RuntimeError);
        EXPECT_THROW(c.sort(r.misure, r.quadripoli, -1, 3), RuntimeError);
        EXPECT_EQ(Order(r, 0, 4), (std::vector<int>{0, 1, 2, 3, 4}));

        // Quadripoli shorter than Misure: refused before anything moves.
        r.quadripoli.RedimPreserve(0, 2);
        EXPECT_THROW(c.sort(r.misure, r.quadripoli, 1, 3), RuntimeError);
        EXPECT_EQ(Order(r, 0, 4), (std::vector<int>{0, 1, 2, 3, 4}));
    }
}

// A data set whose measurement i carries the tag i in its Numero and in both raw records.
DataSet TaggedDataSet(const SortCase* c, const std::vector<int>& keys,
                      const std::vector<std::int16_t>& codes = {})
{
    DataSet ds(0);
    // Either list may be empty, and the longer one sets the count. When a sort case is given, keys
    // must reach that count, and codes must too unless it is empty, since both are indexed for
    // each measurement.
    const auto n = static_cast<std::int32_t>(std::max(keys.size(), codes.size()));
    ds.ResizeMeasurements(n, Contents::Keep);
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const auto at = static_cast<std::size_t>(i - 1);
        if (c != nullptr)
        {
            c->setKey(ds.Misure(i), keys[at]);
        }
        if (!codes.empty())
        {
            ds.Quadripoli(i).TipoArray = codes[at];
        }
        ds.Misure(i).Numero = i;
        ds.Quadripoli(i).Numero = i;
        ds.RecordPro(i).Bytes = "pro " + std::to_string(i);
        ds.RecordStandard(i).Bytes = "standard " + std::to_string(i);
    }
    return ds;
}

// Compares the quadrupole and both raw records at each position with the tag of the measurement
// now there.
void ExpectRawRecordsRide(const DataSet& ds)
{
    for (std::int32_t i = 1; i <= ds.Misure.Upper(); ++i)
    {
        const std::string tag = std::to_string(ds.Misure(i).Numero);
        ASSERT_EQ(ds.Quadripoli(i).Numero, ds.Misure(i).Numero) << i;
        ASSERT_EQ(ds.RecordPro(i).Bytes, "pro " + tag) << i;
        ASSERT_EQ(ds.RecordStandard(i).Bytes, "standard " + tag) << i;
    }
}

TEST(RecordSortTest, RawSyscalRecordsRideWithTheirMeasurement)
{
    for (const SortCase& c : Sorts())
    {
        SCOPED_TRACE(c.name);
        DataSet ds = TaggedDataSet(&c, {3, 1, 2, 4, 5});
        c.sortDataSet(ds, 1, 5);
        EXPECT_EQ(ds.Misure(1).Numero, 2);
        ExpectRawRecordsRide(ds);

        // Riders shorter than the range: refused before anything moves.
        DataSet shortRiders = TaggedDataSet(&c, {3, 1, 2});
        // Leaves records 0..2 for a sort of 1..3. The other raw array is still long enough, so the
        // check below shows that it was not reordered before the refusal.
        shortRiders.RecordPro.RedimPreserve(0, 2);
        EXPECT_THROW(c.sortDataSet(shortRiders, 1, 3), RuntimeError);
        EXPECT_EQ(shortRiders.Misure(1).Numero, 1);
        EXPECT_EQ(shortRiders.RecordStandard(1).Bytes, "standard 1");
    }

    // No sort case is needed, as grouping reads the array code and not a measurement key. Code 0
    // is on measurement 4, which therefore comes first.
    DataSet grouped = TaggedDataSet(nullptr, {}, {6, 2, 6, 0});
    EXPECT_TRUE(OrdinaPerTipoArray(grouped, 4));
    EXPECT_EQ(grouped.Misure(1).Numero, 4);
    ExpectRawRecordsRide(grouped);
    grouped.RecordStandard.RedimPreserve(0, 3);
    // Short riders make the grouping return false, where the heap sorts raise for the same fault.
    EXPECT_FALSE(OrdinaPerTipoArray(grouped, 4));
}

struct Typed
{
    Array1<DatiQuadripolo> quadripoli;
    Array1<DatiMisura> misure;
};

// Builds records 1..n with the given codes.
Typed WithCodes(const std::vector<std::int16_t>& codes)
{
    const auto n = static_cast<std::int32_t>(codes.size());
    Typed t{Array1<DatiQuadripolo>(0, n), Array1<DatiMisura>(0, n)};
    // Entry 0 gets a real code, so a grouping that wrongly included it or overwrote it would be
    // noticed.
    t.quadripoli(0).TipoArray = kArrayWenner;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        t.quadripoli(i).TipoArray = codes[static_cast<std::size_t>(i - 1)];
        t.quadripoli(i).Numero = i;
        t.misure(i).Numero = i;
    }
    return t;
}

TEST(RecordSortTest, GroupsByArrayTypeKeepingTheOrderWithinACode)
{
    // Code 0 is at record 4, code 2 at record 2 and code 6 at records 1 and 3, giving 4, 2, 1, 3:
    // the two sixes keep their order.
    Typed t = WithCodes({6, 2, 6, 0});
    EXPECT_TRUE(OrdinaPerTipoArray(t.quadripoli, t.misure, 4));
    std::vector<int> order;
    for (std::int32_t i = 1; i <= 4; ++i)
    {
        order.push_back(t.quadripoli(i).Numero);
        EXPECT_EQ(t.misure(i).Numero, t.quadripoli(i).Numero);
    }
    EXPECT_EQ(order, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_EQ(t.quadripoli(0).TipoArray, kArrayWenner);

    // Records beyond n stay.
    Typed partial = WithCodes({7, 3, 0});
    EXPECT_TRUE(OrdinaPerTipoArray(partial.quadripoli, partial.misure, 2));
    EXPECT_EQ(partial.quadripoli(1).Numero, 2);
    EXPECT_EQ(partial.quadripoli(2).Numero, 1);
    EXPECT_EQ(partial.quadripoli(3).Numero, 3);
}

TEST(RecordSortTest, GroupsMoreRecordsThanSixteenBitIndicesHold)
{
    // Above 32767, the largest 16-bit signed index.
    const std::int32_t n = 40000;
    // Holds each code from 0 to 9 once, so all the accepted codes take part.
    const std::vector<std::int16_t> pattern = {7, 3, 9, 0, 5, 2, 6, 8, 1, 4};
    std::vector<std::int16_t> codes;
    for (std::int32_t i = 0; i < n; ++i)
    {
        codes.push_back(pattern[static_cast<std::size_t>((i * 7 + i / 3) % 10)]);
    }
    Typed t = WithCodes(codes);
    ASSERT_TRUE(OrdinaPerTipoArray(t.quadripoli, t.misure, n));
    for (std::int32_t i = 2; i <= n; ++i)
    {
        const DatiQuadripolo& before = t.quadripoli(i - 1);
        const DatiQuadripolo& here = t.quadripoli(i);
        // Within one code the starting indices must rise strictly, which proves both the stable
        // order and that no record appears twice.
        ASSERT_TRUE(before.TipoArray < here.TipoArray ||
                    (before.TipoArray == here.TipoArray && before.Numero < here.Numero))
            << i;
        ASSERT_EQ(t.misure(i).Numero, here.Numero);
        // Looks the code up by starting index, to show that it travelled with its record.
        ASSERT_EQ(codes[static_cast<std::size_t>(here.Numero - 1)], here.TipoArray);
    }
}

// Codes 10 and -1 lie just outside the accepted 0..9. The bad one sits at record 3, after two good
// ones, so a grouping that moved records while still checking them would be caught.
TEST(RecordSortTest, GroupingFailureLeavesBothArraysAsTheyWere)
{
    for (const std::int16_t bad : {std::int16_t{10}, std::int16_t{-1}})
    {
        Typed t = WithCodes({6, 2, bad, 0});
        EXPECT_FALSE(OrdinaPerTipoArray(t.quadripoli, t.misure, 4));
        for (std::int32_t i = 1; i <= 4; ++i)
        {
            EXPECT_EQ(t.quadripoli(i).Numero, i);
            EXPECT_EQ(t.misure(i).Numero, i);
        }
    }
    Typed t = WithCodes({6, 2, 0});
    // Four records are asked for and three exist, which is refused; a count of 0 succeeds and
    // moves nothing.
    EXPECT_FALSE(OrdinaPerTipoArray(t.quadripoli, t.misure, 4));
    EXPECT_EQ(t.quadripoli(1).Numero, 1);
    EXPECT_TRUE(OrdinaPerTipoArray(t.quadripoli, t.misure, 0));
    EXPECT_EQ(t.quadripoli(1).Numero, 1);
}

// The two records of each pair have different fields set, so a swap or copy that forgot a field
// leaves a visible trace.
TEST(RecordSortTest, SwapsAndCopiesMoveWholeRecords)
{
    DatiElettrodo e1;
    e1.Numero = 1;
    e1.XGeo = 5.0;
    DatiElettrodo e2;
    e2.Numero = 2;
    e2.Progressiva = 3.0f;
    ScambiaElettrodi(e1, e2);
    EXPECT_EQ(e1.Numero, 2);
    EXPECT_EQ(e1.Progressiva, 3.0f);
    EXPECT_EQ(e2.XGeo, 5.0);

    DatiMisura m1;
    m1.OrdineEsclusione = 4;
    DatiMisura m2;
    m2.YGeo = 9.0;
    ScambiaMisureRec(m1, m2);
    EXPECT_EQ(m1.YGeo, 9.0);
    EXPECT_EQ(m2.OrdineEsclusione, 4);
    // The destination is the first argument. YGeo falls from 9 back to 0, so a copy replaces the
    // whole record, defaults included.
    CopiaMisura(m1, m2);
    EXPECT_EQ(m1.OrdineEsclusione, 4);
    EXPECT_EQ(m1.YGeo, 0.0);

    DatiQuadripolo q1;
    q1.K = 2.0f;
    DatiQuadripolo q2;
    q2.TipoArray = 7;
    ScambiaQuadripoli(q1, q2);
    EXPECT_EQ(q1.TipoArray, 7);
    EXPECT_EQ(q2.K, 2.0f);
    CopiaQuadripolo(q2, q1);
    EXPECT_EQ(q2.TipoArray, 7);
    EXPECT_EQ(q2.K, 0.0f);
}

} // namespace
} // namespace resivo
