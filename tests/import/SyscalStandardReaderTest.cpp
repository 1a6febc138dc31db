/*
 * Checks LeggiBin2 on binary files made of a 1029-byte header and 248-byte records. StandardFile
 * builds the bytes, and ReadFile writes them to disk, scripts the reply to the electrode spacing
 * question, runs the reader and hands back the result with the prompts that were shown. The
 * spacing matters because the records hold positions, which the reader turns into electrode
 * numbers. The cases cover a full load, absent electrodes, cancelling, refusals, a values-only
 * reload and a stored fixture file.
 */
#include "import/SyscalStandardReader.h"

#include "import/ImportTestSupport.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::FixtureRecord;
using test::SurfaceRecord;
using test::TempFolder;

std::string StandardFile(const std::vector<FixtureRecord>& records)
{
    return test::SyscalFixture(records, 0, 248);
}

std::vector<int> Electrodes(const DataSet& ds, std::int32_t i)
{
    const DatiQuadripolo& q = ds.Quadripoli(i);
    return {q.A, q.B, q.M, q.N};
}

// Keeps the prompt history beside the result, because the ScriptedPrompts object ends with
// ReadFile.
struct Read
{
    LoadResult result;
    std::vector<ScriptedPrompts::Shown> shown;
};

// The answer has to be queued before the reader runs, since the reader asks during the load. An
// empty answer stands for cancelling the question.
Read ReadFile(DataSet& ds, const TempFolder& folder, const std::string& bytes,
              const std::string& answer, const ReadOptions& options = {})
{
    ds.FileDati = folder.Write("line_m.bin", bytes);
    ScriptedPrompts prompts;
    prompts.AnswerInput(answer);
    Read r;
    r.result = LeggiBin2(ds, prompts, options);
    r.shown = prompts.History();
    return r;
}

TEST(SyscalStandardReaderTest, OneRecordNumbersBySpacingAfterAskingIt)
{
    TempFolder folder;
    DataSet ds(0);
    const std::string bytes = StandardFile({SurfaceRecord(0, 2, 4, 6)});
    ASSERT_EQ(bytes.size(), 1277u);
    const Read r = ReadFile(ds, folder, bytes, "2");
    ASSERT_EQ(r.result.Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    ASSERT_EQ(r.shown.size(), 1u);
    EXPECT_EQ(r.shown[0].text, "Distance between electrodes");
    EXPECT_EQ(r.shown[0].title, "Distance between adjacent electrodes");
    EXPECT_EQ(r.shown[0].defaultText, " 2");
    ASSERT_EQ(ds.NumMisure, 1);
    // A number is position / spacing + 1: with spacing 2, positions 0, 2, 4, 6 become 1, 2, 3, 4.
    EXPECT_EQ(Electrodes(ds, 1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(ds.Misure(1).V, 10.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).I, 100.0f);
    EXPECT_FLOAT_EQ(ds.Misure(1).SP, 1.0f);
    EXPECT_EQ(ds.FormatoBin, 1);
    // The raw record is kept byte for byte, starting right behind the header.
    EXPECT_EQ(ds.RecordStandard(1).Bytes, bytes.substr(1029));
    // The stored header is one byte longer than in the file: 1029 bytes and a closing zero.
    EXPECT_EQ(ds.SyscalBinHeader, bytes.substr(0, 1029) + std::string(1, '\0'));
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 4);
    EXPECT_DOUBLE_EQ(ds.Elettrodi(4).X, 6.0);
}

TEST(SyscalStandardReaderTest, AbsentElectrodesAreZeroAndAbsentMGivesK)
{
    TempFolder folder;
    // Either value marks an electrode as absent, and both must lead to the same numbers.
    for (const float absent : {999999.0f, 99999.99f})
    {
        SCOPED_TRACE(absent);
        DataSet ds(0);
        const Read r = ReadFile(ds, folder,
                                StandardFile({SurfaceRecord(0, absent, 5, absent),
                                              SurfaceRecord(10, absent, absent, 20)}),
                                "5");
        ASSERT_EQ(r.result.Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
        // Absent electrodes get 0, which no real position yields, as numbering starts at 1. With
        // spacing 5, position 5 is number 2, position 10 is 3 and position 20 is 5.
        EXPECT_EQ(Electrodes(ds, 1), (std::vector<int>{1, 0, 2, 0}));
        EXPECT_EQ(Electrodes(ds, 2), (std::vector<int>{3, 0, 0, 5}));
        EXPECT_EQ(ds.FlagMAssente, 1);
        // Without M the factor comes from A and N: 10 m between positions 10 and 20, times 6.283,
        // is 62.83.
        EXPECT_FLOAT_EQ(ds.Quadripoli(2).K, 5.0f * 6.283f * 2.0f);
        EXPECT_FLOAT_EQ(ds.PassoMedio, 20.0f);
    }
}

TEST(SyscalStandardReaderTest, CancelAndBadFilesChangeNothing)
{
    TempFolder folder;
    DataSet ds(0);
    const std::string snapshot = test::DataSnapshot(ds);
    const Read cancelled = ReadFile(ds, folder, StandardFile({SurfaceRecord(0, 2, 4, 6)}), "");
    EXPECT_EQ(cancelled.result.Status, LoadStatus::Cancelled);
    EXPECT_EQ(test::DataSnapshot(ds), snapshot);
    // Cancelling is not an error, so no message may appear.
    EXPECT_TRUE(ds.InfoSBPanel1.empty());

    const std::string one = StandardFile({SurfaceRecord(0, 2, 4, 6)});
    // The wrong lengths leave a remainder after the header: 17 bytes, 249 bytes and 280 bytes are
    // not multiples of 248. The later cases have a valid length and fail on the spacing typed,
    // given as the fourth value, or on the number it leads to: 90000 / 1 + 1 does not fit in 16
    // bits.
    test::ExpectEachRefused(
        {
            {"empty", "", "1029 + 248 n"},
            {"1046 bytes", one.substr(0, 1046), "1029 + 248 n"},
            {"one byte more", one + "x", "1029 + 248 n"},
            {"a Pro record length", one.substr(0, 1029) + std::string(280, '\0'), "1029 + 248 n"},
            {"spacing 0", one, "spacing", "0"},
            {"spacing -5", one, "spacing", "-5"},
            {"spacing abc", one, "spacing", "abc"},
            {"spacing 1e40", one, "Overflow", "1e40"},
            {"number beyond 16 bits", StandardFile({SurfaceRecord(0, 2, 4, 90000)}), "Overflow",
             "1"},
        },
        "bad_m.bin", [](DataSet& d, Prompts& prompts) { return LeggiBin2(d, prompts); });
}

TEST(SyscalStandardReaderTest, ValuesOnlyFillsTheFirstMeasurements)
{
    TempFolder folder;
    DataSet ds(0);
    ASSERT_EQ(ReadFile(ds, folder, StandardFile({SurfaceRecord(0, 2, 4, 6)}), "2").result.Status,
              LoadStatus::Loaded);
    FixtureRecord r1 = SurfaceRecord(0, 2, 4, 6);
    r1.V = 77.0f;
    FixtureRecord r2 = r1;
    r2.V = 88.0f;
    // The third option asks for values only: no spacing question, and the electrodes of the first
    // load stay.
    const Read r = ReadFile(ds, folder, StandardFile({r1, r2}), "", {0, 0.0f, true});
    ASSERT_EQ(r.result.Status, LoadStatus::Loaded);
    EXPECT_TRUE(r.shown.empty());
    // One measurement is loaded, so the second record with its 88 is ignored and no table grows.
    EXPECT_EQ(ds.NumMisure, 1);
    EXPECT_EQ(ds.RecordStandard.Upper(), 1);
    EXPECT_FLOAT_EQ(ds.Misure(1).V, 77.0f);
    EXPECT_EQ(Electrodes(ds, 1), (std::vector<int>{1, 2, 3, 4}));
}

TEST(SyscalStandardReaderTest, OurStandardWriterReadsBack)
{
    TempFolder folder;
    DataSet ds(0);
    const Read r =
        ReadFile(ds, folder,
                 test::Slurp(test::FixturePath("syscal-bin/fixture_standard_m.bin").string()), "2");
    ASSERT_EQ(r.result.Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    ASSERT_EQ(ds.NumMisure, 7);
    // A 0 marks an absent electrode, as in the last two rows, which lack B or both B and N.
    const std::vector<std::vector<int>> expected = {{1, 2, 3, 4}, {1, 4, 2, 3}, {1, 6, 3, 4},
                                                    {1, 5, 2, 3}, {2, 0, 3, 4}, {2, 0, 3, 0}};
    // The seventh measurement is only counted; the expected values cover the first six.
    // Measurements count from 1, the vector from 0.
    for (std::int32_t k = 1; k <= 6; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(Electrodes(ds, k), expected[static_cast<std::size_t>(k - 1)]);
        EXPECT_FLOAT_EQ(ds.Misure(k).V, 10.0f * static_cast<float>(k));
        EXPECT_FLOAT_EQ(ds.Misure(k).I, 100.0f + static_cast<float>(k));
    }
}

} // namespace
} // namespace resivo
