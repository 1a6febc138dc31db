/*
 * Loads real Syscal binary files and checks what the reader puts into the DataSet: counts,
 * electrode positions, panel texts, measured values and, for a roll-along, the appended second
 * profile. The electrode spacing is asked for during the load, so a scripted answer has to be
 * queued before the call unless the offered default is to be taken. One test damages a copy of a
 * file and expects the load to be refused. Most tests go through LeggiFile; the roll-along test
 * calls LeggiSyscalPro3 directly, because it passes a shift.
 */
#include "import/FormatRecognition.h"
#include "import/SyscalBinReader.h"

#include "common/TextInput.h"
#include "import/ImportTestSupport.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

std::string Sample(const std::string& relative)
{
    return (test::SamplesFolder() / "syscal-bin" / relative).string();
}

struct RealFile
{
    const char* file;
    // Text given to the spacing question; offered is the default that question must show, with its
    // leading blank.
    const char* answer;
    const char* offered;
    std::int16_t first;
    std::int16_t last;
    std::int32_t measurements;
};

// The table is built at the first call and then shared, so the returned reference stays valid.
const std::vector<RealFile>& RealFiles()
{
    static const std::vector<RealFile> files = {
        {"resipy-parser/syscal-bin.bin", "1", " 1", 1, 16, 68},
        {"reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3", " 3", 1, 72, 636},
        {"reda-02_data_normal_thinned/data.bin", "1", " 1", 1, 48, 16},
        {"reda-07_tdip-data_syscal_ip/data_normal.bin", "1", " 1", 1, 48, 1249},
        {"reda-data_syscal_rollalong/profile_1.bin", "1", " 1", 1, 48, 1460},
    };
    return files;
}

TEST(RealSyscalFilesTest, EachFileLoadsWithTheSpacingAnswered)
{
    RESIVO_REQUIRE_SAMPLES();
    for (const RealFile& f : RealFiles())
    {
        SCOPED_TRACE(f.file);
        DataSet ds(0);
        ds.FileDati = Sample(f.file);
        ScriptedPrompts prompts;
        prompts.AnswerInput(f.answer);
        const LoadResult result = LeggiFile(ds, prompts);
        ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
        // Must hold before History()[0] is read below; it also shows that the spacing is the only
        // question asked.
        ASSERT_EQ(prompts.History().size(), 1u);
        EXPECT_EQ(prompts.History()[0].text, "Electrodes XY Step");
        EXPECT_EQ(prompts.History()[0].title, "SURFACE FILE");
        EXPECT_EQ(prompts.History()[0].defaultText, f.offered);
        EXPECT_EQ(ds.PrimoElettrodo, f.first);
        EXPECT_EQ(ds.UltimoElettrodo, f.last);
        EXPECT_EQ(ds.NumMisure, f.measurements);
        // The RB2 file is of the standard variant, its records 248 bytes long.
        EXPECT_EQ(ds.FormatoBin, std::string(f.file).find("RB2") != std::string::npos ? 1 : 2);
        EXPECT_TRUE(ds.DatiSuperficie);
        EXPECT_EQ(ds.RecordPro.Upper(), f.measurements);
        const double step = ds.PassoOriginale;
        for (std::int16_t e = f.first; e <= f.last; ++e)
        {
            // Electrode 1 stands at 0 and the others follow evenly. With a step of 3, electrode 72
            // lies at 3 x 71 = 213.
            ASSERT_EQ(ds.Elettrodi(e).X, step * (e - 1)) << e;
        }
    }
}

TEST(RealSyscalFilesTest, ResipyFileFillsThePanelsAndLabelSteps)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ds.FileDati = Sample("resipy-parser/syscal-bin.bin");
    ScriptedPrompts prompts;
    prompts.AnswerInput("1");
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 16");
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 68");
    EXPECT_EQ(ds.AStBarPanel(3), "Step. 1.0");
    for (const int item : {0, 1, 4, 5})
    {
        EXPECT_EQ(ds.LimitiDati(item), 2.0f) << item;
    }
    EXPECT_EQ(ds.LimitiDati(2), 30.0f);
    EXPECT_EQ(ds.LimitiDati(3), 0.0f);
    // The length 4 has to be given: the text contains zero bytes, and without it the string would
    // end after the first byte.
    EXPECT_EQ(ds.FirmaFile.substr(0, 4), std::string("\x02\x00\x00\x80", 4));
}

TEST(RealSyscalFilesTest, ThinnedFileFirstMeasurementMatchesItsTextExport)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ds.FileDati = Sample("reda-02_data_normal_thinned/data.bin");
    ScriptedPrompts prompts;
    prompts.AnswerInput("1");
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded);
    const DatiMisura& m = ds.Misure(1);
    // Each tolerance is half a unit of the last decimal written. The values agree with the text
    // export, which states V for a current of 1000: -1270.656 x 1000 / 325.2503 = -3906.7.
    EXPECT_NEAR(m.V, -1270.656, 5e-4);
    EXPECT_NEAR(m.I, 325.2503, 5e-5);
    EXPECT_NEAR(m.Rho, 294.5585, 5e-5);
    EXPECT_NEAR(m.SP, -59.393, 5e-4);
    EXPECT_NEAR(m.M, 1.525, 5e-4);
    EXPECT_NEAR(m.M1, 2.8973, 5e-5);
    // A and B stand the other way round in the text export (A 2, B 1), which is why Rho is
    // negative there and positive here.
    EXPECT_EQ(ds.Quadripoli(1).A, 1);
    EXPECT_EQ(ds.Quadripoli(1).B, 2);
    EXPECT_EQ(ds.Quadripoli(1).M, 4);
    EXPECT_EQ(ds.Quadripoli(1).N, 5);
}

// A record whose bytes were overwritten (64 bytes of 0xFF, read as numbers that are not
// finite) refuses the file, naming the record, instead of opening a line whose analysis fails
// and whose pictures draw nothing. The record is counted from the file's size: a header of
// 1029 bytes, then records of the file's length.
TEST(RealSyscalFilesTest, AnOverwrittenRecordIsRefusedByItsNumber)
{
    RESIVO_REQUIRE_SAMPLES();
    struct Case
    {
        const char* file;
        std::int32_t records;
        std::size_t offset; // of the first byte overwritten
    };
    for (const Case& c : {Case{"reda-07_tdip-data_syscal_ip/data_normal.bin", 1249, 295678},
                          Case{"reda_testing-RB2_example/RB2_W3m_ab_raw.bin", 636, 75000}})
    {
        SCOPED_TRACE(c.file);
        std::string bytes = ReadFileBytes(Sample(c.file));
        const std::size_t length = (bytes.size() - 1029) / static_cast<std::size_t>(c.records);
        // The division above drops any remainder, so this confirms that the file is exactly a
        // header and whole records. Otherwise the record number worked out below could be wrong.
        ASSERT_EQ(1029 + length * static_cast<std::size_t>(c.records), bytes.size());
        // As many bytes go in as come out, so the file's size, and with it the number of records,
        // stays the same.
        bytes.replace(c.offset, 64, std::string(64, '\xFF'));
        // For the RB2 file, (75000 - 1029) / 248 gives 298 whole records before the damage, so
        // record 299 is hit. The damage starts 67 bytes into it and ends within it.
        const std::size_t record = (c.offset - 1029) / length + 1;
        test::TempFolder folder;
        DataSet ds(0);
        ds.FileDati = folder.Write("damaged.bin", bytes);
        ScriptedPrompts prompts;
        prompts.AnswerInput("1");
        const LoadResult result = LeggiFile(ds, prompts);
        EXPECT_EQ(result.Status, LoadStatus::Failed);
        // The word after the number pins all its digits: looking for "record 29" alone would also
        // match record 299.
        EXPECT_NE(result.Reason.find("record " + std::to_string(record) + " holds"),
                  std::string::npos)
            << result.Reason;
        EXPECT_NE(result.Reason.find("not a number"), std::string::npos) << result.Reason;
        EXPECT_EQ(ds.NumMisure, 0);
    }
}

TEST(RealSyscalFilesTest, StandardRecordsCarryNoPosition)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ds.FileDati = Sample("reda_testing-RB2_example/RB2_W3m_ab_raw.bin");
    ScriptedPrompts prompts;
    prompts.AnswerInput("3");
    ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Loaded);
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        ASSERT_EQ(ds.Misure(i).XGeo, 0.0) << i;
        ASSERT_EQ(ds.Misure(i).YGeo, 0.0) << i;
    }
    EXPECT_EQ(ds.CoordinateEstremi.X2, 0.0);
    EXPECT_EQ(ds.CoordinateEstremi.Y2, 0.0);
    // 71 intervals of the 3 m answered.
    EXPECT_EQ(ds.Elettrodi(72).X, 213.0);
}

TEST(RealSyscalFilesTest, RollAlongAppendsTheSecondProfile)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ScriptedPrompts prompts;
    // One answer serves both loads: the second call must not ask again, as the history size below
    // confirms.
    prompts.AnswerInput("1");
    ds.FileDati = Sample("reda-data_syscal_rollalong/profile_1.bin");
    ASSERT_EQ(LeggiSyscalPro3(ds, prompts).Status, LoadStatus::Loaded);
    // Positions of the electrodes that both profiles share, kept to show that the second load does
    // not move them.
    std::vector<double> before;
    for (std::int16_t e = 25; e <= 48; ++e)
    {
        before.push_back(ds.Elettrodi(e).X);
    }
    ds.FileDati = Sample("reda-data_syscal_rollalong/profile_2.bin");
    // The same DataSet is passed again, now with a shift of 24 electrodes and 24 m, so electrodes
    // 1 to 48 of the second profile become 25 to 72.
    ASSERT_EQ(LeggiSyscalPro3(ds, prompts, {24, 24.0f, false}).Status, LoadStatus::Loaded);
    EXPECT_EQ(prompts.History().size(), 1u);
    EXPECT_EQ(ds.NumMisure, 2920);
    EXPECT_EQ(ds.UltimoElettrodo, 72);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    // Starting values that any electrode number in the range replaces.
    std::int16_t lowest = 32767;
    std::int16_t highest = 0;
    // The first profile has 1460 measurements, so the appended ones start at 1461. An electrode
    // number left unshifted would pull lowest below 25.
    for (std::int32_t i = 1461; i <= 2920; ++i)
    {
        const DatiQuadripolo& q = ds.Quadripoli(i);
        for (const std::int16_t e : {q.A, q.B, q.M, q.N})
        {
            lowest = std::min(lowest, e);
            highest = std::max(highest, e);
        }
    }
    EXPECT_EQ(lowest, 25);
    EXPECT_EQ(highest, 72);
    for (std::int16_t e = 49; e <= 72; ++e)
    {
        // The new electrodes continue the 1 m grid, from 48 m at electrode 49 to 71 m at electrode
        // 72.
        EXPECT_EQ(ds.Elettrodi(e).X, e - 1.0) << e;
    }
    for (std::int16_t e = 25; e <= 48; ++e)
    {
        EXPECT_EQ(ds.Elettrodi(e).X, before[static_cast<std::size_t>(e - 25)]) << e;
    }
}

TEST(RealSyscalFilesTest, BundledSampleLoadsItsLine)
{
    DataSet ds(0);
    ds.FileDati = std::string(RESIVO_EXAMPLES) + "/two-layer-line_m.bin";
    ScriptedPrompts prompts; // the spacing offered, 2 m, is taken
    const LoadResult result = LeggiFile(ds, prompts);
    ASSERT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(prompts.History()[0].defaultText, " 2");
    EXPECT_EQ(ds.NumElettrodi, 48);
    EXPECT_EQ(ds.NumMisure, 477);
    // 47 intervals of 2 m.
    EXPECT_EQ(ds.Elettrodi(48).X, 94.0);
    EXPECT_EQ(ds.SyscalBinHeader.substr(5, 10), "SYSCAL PRO");
    for (std::int32_t i = 1; i <= ds.NumMisure; ++i)
    {
        const DatiMisura& m = ds.Misure(i);
        ASSERT_GT(m.Rho, 70.0f) << i;
        ASSERT_LT(m.Rho, 400.0f) << i;
        // The three values must fall strictly from M1 to M3 in every measurement, so swapped or
        // shifted fields would show up here.
        ASSERT_GT(m.M1, m.M2) << i;
        ASSERT_GT(m.M2, m.M3) << i;
        ASSERT_GE(m.SP, 10.0f) << i;
        ASSERT_LT(m.SP, 20.0f) << i;
        ASSERT_LT(m.V, 0.0f) << i;
    }
}

} // namespace
} // namespace resivo
