#include "InversionFixtures.h"

#include "common/NumberText.h"
#include "engine/ControlFile.h"
#include "engine/RunState.h"
#include "import/FormatRecognition.h"
#include "inversion/LeftOut.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

std::vector<std::string> FileLines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Split(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> fields;
    std::string field;
    while (in >> field)
    {
        fields.push_back(field);
    }
    return fields;
}

// Reads a Syscal binary sample into the harness's data set, answering the spacing question,
// analyses it and writes its control file with the panel confirmed as it opens.
std::vector<std::string> WriteSample(WriterHarness& h, const TempFolder& folder,
                                     const std::string& file, const char* spacing)
{
    h.ds.FileDati = (SamplesFolder() / "syscal-bin" / file).string();
    ScriptedPrompts prompts;
    prompts.AnswerInput(spacing);
    const LoadResult result = LeggiFile(h.ds, prompts);
    EXPECT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    EXPECT_TRUE(AnalisiFile(h.ds, tables));
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "sample";
    h.ConfirmWith();
    h.writer.CreaCtlArray();
    return FileLines(folder.Path() / "sample.CTL");
}

std::vector<std::string> DataAfter(const std::vector<std::string>& lines,
                                   const std::string& columnLine)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i] == columnLine)
        {
            return {lines.begin() + static_cast<long>(i) + 2, lines.end()};
        }
    }
    return {};
}

TEST(RealFilesTest, ResistivitySampleWritesItsFilteredData)
{
    RESIVO_REQUIRE_SAMPLES();
    TempFolder folder;
    WriterHarness h;
    const std::vector<std::string> lines =
        WriteSample(h, folder, "reda_testing-RB2_example/RB2_W3m_ab_raw.bin", "3");
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[3], "1 0 0 0");
    EXPECT_EQ(lines[5], " 161 , 14 ");
    EXPECT_EQ(lines[6], " 76 ");
    EXPECT_EQ(lines[8], " 3 ");
    // The key rows' depths below the first electrode.
    for (const auto& [row, depth] :
         std::vector<std::pair<int, std::string>>{{11, "0.0"}, {12, "22.5"}, {13, "225.0"}})
    {
        const std::string first = Split(lines[row])[0];
        EXPECT_EQ(first.substr(first.find(',') + 1), depth) << row;
    }
    const std::vector<std::string> data = DataAfter(lines, "2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(data.size(), 590u);
    EXPECT_EQ(h.ds.AStBarPanel.At(2), "QP. 590");
    // Left out, counted here: the apparent resistivities outside the filter's limits.
    const LimitiFiltro& f = h.settings.LimitiFiltro;
    std::vector<std::int32_t> outside;
    for (std::int32_t i = 1; i <= h.ds.NumMisure; ++i)
    {
        const float rho = h.ds.Misure.At(i).Rho;
        if (rho <= f.RhoMin || rho > f.RhoMax)
        {
            outside.push_back(i);
        }
    }
    ASSERT_EQ(outside.size(), 46u);
    ASSERT_EQ(h.ask.History().size(), 1u);
    EXPECT_EQ(h.ask.History()[0].text,
              "More than 5% of measurements rejected!\n\n590 of 636 measurements written to " +
                  (folder.Path() / "sample.CTL").string() +
                  "; 46 left out (numbered as in Edit Measurements):\n46 outside the Data Filter "
                  "Criteria of the Configuration:\n   46 with Rho [ohm*m] at or below 0 or above "
                  "100000: " +
                  NumberRuns(outside, 12));
    EXPECT_EQ(h.ask.History()[0].title, "WARNING!");

    RunState s;
    LeggiCTL(s, (folder.Path() / "sample.CTL").string());
    EXPECT_EQ(s.ParolaErrore, 0);
    EXPECT_EQ(s.NumDati, 590);
}

TEST(RealFilesTest, ChargeabilitySampleWritesTheChargeabilityParts)
{
    RESIVO_REQUIRE_SAMPLES();
    TempFolder folder;
    WriterHarness h;
    const std::vector<std::string> lines =
        WriteSample(h, folder, "reda-07_tdip-data_syscal_ip/data_normal.bin", "1");
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ(lines[3], "1 5 0 0");
    const auto has = [&](const std::string& line)
    { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("1 0.0002 5 0.01 4 0.01"));
    EXPECT_TRUE(has("-1 0.1"));
    // The configuration's error of the chargeability data; each line holds its own errors.
    EXPECT_TRUE(has("0.000001  .05 "));
    const std::vector<std::string> data = DataAfter(lines, "2 3 4 5 6 7 8 9 10 11 12 13");
    ASSERT_EQ(data.size(), 1248u);
    for (const std::string& line : data)
    {
        ASSERT_EQ(Split(line).size(), 14u) << line;
    }

    RunState s;
    LeggiCTL(s, (folder.Path() / "sample.CTL").string());
    ASSERT_EQ(s.ParolaErrore, 0);
    ASSERT_EQ(s.NumDati, 1248);
    ASSERT_EQ(s.FlagErrori, 0);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        // Every datum's chargeability as printed: the engine reads the printed digits back.
        const std::vector<std::string> fields = Split(data[i - 1]);
        EXPECT_EQ(s.MisureIP(i), LeadingNumber(fields[11])) << i;
        // The value keeps the error line's error; the chargeability's is 1 mV/V at least,
        // in the line's unit R x M / 100, or, without a reading, one that weighs nothing.
        EXPECT_DOUBLE_EQ(s.Pesi(i), std::hypot(0.00001, 0.01 * s.Dati(i))) << i;
        const double sigma = s.MisureIP(i) == 0
                                 ? 1e200
                                 : std::hypot(std::abs(s.Dati(i)) / 100, 0.05 * s.MisureIP(i));
        EXPECT_NEAR(s.PesiIP(i), sigma, 1e-4 * sigma) << i;
    }
}

} // namespace
} // namespace resivo::test
