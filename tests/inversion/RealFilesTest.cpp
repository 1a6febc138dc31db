/*
 * Takes real instrument files from import to the finished control file and checks what a reader
 * gets back from it. Each sample is loaded with LeggiFile using scripted answers, analysed, given
 * an output folder and file stem, confirmed and written by CreaCtlArray; that order matters,
 * because the writer works on the data set the earlier steps filled. The first two tests pin exact
 * lines, counts and error weights of one resistivity and one chargeability sample. The last sweeps
 * the whole samples folder, compares the data counts of the engine's reader LeggiCTL and of
 * CaricaDaCTL, and prints one table row per file.
 */
#include "InversionFixtures.h"

#include "common/NumberText.h"
#include "engine/ControlFile.h"
#include "engine/RunState.h"
#include "import/FormatRecognition.h"
#include "inversion/ControlFileReader.h"
#include "inversion/LeftOut.h"
#include "support/FileLines.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

// Splits at white space, so leading blanks and runs of blanks give no empty fields. A comma does
// not separate: "14,22.5" stays one field, while " 161 , 14 " gives three.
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
    // EXPECT and not ASSERT, because gtest's fatal checks need a function that returns void. After
    // a failed load the function therefore runs on, and the callers check the number of lines
    // before they index into them.
    EXPECT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    FattoriProfondita tables;
    ImpostaValoriArray(tables);
    EXPECT_TRUE(AnalisiFile(h.ds, tables));
    // Folder and stem together name the output, which is read back below as sample.CTL in this
    // folder. Both have to be set before CreaCtlArray runs.
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "sample";
    h.ConfirmWith();
    h.writer.CreaCtlArray();
    return FileLines(folder.Path() / "sample.CTL");
}

// Returns the data lines that follow the column line, which must match exactly. The 2 skips the
// column line itself and the separator line after it: a match at index 20 gives the lines from
// index 22. Without a match the result is empty, so the callers' size checks fail.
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
        // The depth is what follows the comma in the row's first field: "14,22.5" gives "22.5".
        // Without a comma, find returns npos, npos + 1 wraps to 0 and the whole field is compared,
        // which then shows up as a mismatch.
        const std::string first = Split(lines[row])[0];
        EXPECT_EQ(first.substr(first.find(',') + 1), depth) << row;
    }
    const std::vector<std::string> data = DataAfter(lines, "2 3 4 5 6 7 8 9 10");
    // 636 measurements less the 46 counted below leave 590. The 46 are about 7.2 % of the line,
    // above the 5 % at which the warning speaks.
    EXPECT_EQ(data.size(), 590u);
    EXPECT_EQ(h.ds.AStBarPanel.At(2), "QP. 590");
    // Left out, counted here: the apparent resistivities outside the filter's limits.
    const LimitiFiltro& f = h.settings.LimitiFiltro;
    std::vector<std::int32_t> outside;
    for (std::int32_t i = 1; i <= h.ds.NumMisure; ++i)
    {
        const float rho = h.ds.Misure.At(i).Rho;
        // The lower limit is exclusive and the upper inclusive: a value equal to RhoMin is left
        // out, one equal to RhoMax is kept. The message's words "at or below" and "above" follow
        // the same bounds.
        if (rho <= f.RhoMin || rho > f.RhoMax)
        {
            // The index counts from 1, so the list holds the same numbers the message prints
            // through NumberRuns.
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

    // The engine's own reader must accept the file without an error word and count the same 590
    // data as the text lines.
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
    // Compares whole lines, blanks included, so a record with other spacing counts as absent. The
    // position in the file is left open.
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
        // ASSERT, because the loop below takes the field at index 11 of each line without checking
        // the length again.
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
        // With R = 50 and a printed chargeability of 2 (R x M / 100, so M = 4 mV/V), the floor
        // gives 0.5, the 5 % error gives 0.1, and sigma is about 0.51. A printed 0 stands for no
        // reading and gets 1e200, so its misfit divided by sigma vanishes.
        const double sigma = s.MisureIP(i) == 0
                                 ? 1e200
                                 : std::hypot(std::abs(s.Dati(i)) / 100, 0.05 * s.MisureIP(i));
        // The tolerance is relative to sigma, so that the same check serves both ordinary errors
        // and 1e200.
        EXPECT_NEAR(s.PesiIP(i), sigma, 1e-4 * sigma) << i;
    }
}

// Every real line's control file, as the program writes it, reads to its last data line in
// the engine and in the data-set window's reader alike.
TEST(RealFilesTest, EveryRealLinesControlFileReadsEveryDatumInBothReaders)
{
    RESIVO_REQUIRE_SAMPLES();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SamplesFolder()))
    {
        const std::string name = entry.path().filename().string();
        // Keeps notes and the topography file out of the sweep; every other regular file is tried
        // as a measurement file.
        if (entry.is_regular_file() && name != "SOURCES.md" && name != "Readme.txt" &&
            name != "RB2_topo.txt")
        {
            files.push_back(entry.path());
        }
    }
    // The directory iterator gives no fixed order. Sorting makes the printed table the same from
    // run to run.
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 15u);
    int written = 0;
    for (const std::filesystem::path& file : files)
    {
        SCOPED_TRACE(file.string());
        TempFolder folder;
        WriterHarness h;
        h.ds.FileDati = file.string();
        ScriptedPrompts prompts;
        // Two answers are queued for every file, so that a format asking a second question finds
        // one as well.
        prompts.AnswerInput("1");
        prompts.AnswerInput("1");
        const LoadResult loaded = LeggiFile(h.ds, prompts);
        if (loaded.Status != LoadStatus::Loaded)
        {
            std::cout << "| " << file.lexically_relative(SamplesFolder()).string()
                      << " | not loaded: " << loaded.Reason << " | | |\n";
            // A file that does not load is listed but is no failure. The minimum count at the end
            // of the test keeps it from passing on skipped files alone.
            continue;
        }
        FattoriProfondita tables;
        ImpostaValoriArray(tables);
        // A failed analysis ends the whole sweep, not just this file; SCOPED_TRACE names the file
        // in the report.
        ASSERT_TRUE(AnalisiFile(h.ds, tables));
        h.ds.CartellaDati = folder.Path().string() + "/";
        h.ds.RadiceFile = "line";
        h.ConfirmWith();
        h.writer.CreaCtlArray();
        const std::filesystem::path ctl = folder.Path() / "line.CTL";
        // A line none of whose data the filters keep (all apparent resistivities below 0)
        // gets no file, and the status bar says why.
        if (!std::filesystem::exists(ctl))
        {
            EXPECT_NE(h.controls.InfoSBPanel1.find(": no measurement is left for it ("),
                      std::string::npos)
                << h.controls.InfoSBPanel1;
            std::cout << "| " << file.lexically_relative(SamplesFolder()).string()
                      << " | no file: " << h.controls.InfoSBPanel1 << " | | |\n";
            continue;
        }
        // The data lines as written: every line after the column line and the empty line.
        const std::vector<std::string> lines = FileLines(ctl);
        std::size_t column = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
        {
            // A match at position 0 tests the beginning of the line, so both the resistivity
            // column line, ending in 10, and the longer one of chargeability files, ending in 13,
            // are found. If several lines match, the last one counts.
            if (lines[i].rfind("2 3 4 5 6 7 8 9 10", 0) == 0)
            {
                column = i;
            }
        }
        ASSERT_GT(column, 0u);
        // With 600 lines and the column line at index 8, 600 - 8 - 2 = 590 data lines remain.
        const auto data = static_cast<std::int32_t>(lines.size() - column - 2);
        if (data == 0)
        {
            std::cout << "| " << file.lexically_relative(SamplesFolder()).string()
                      << " | 0 written: "
                      << (h.ask.History().empty() ? std::string() : h.ask.History().back().text)
                      << " | | |\n";
            continue;
        }

        RunState s;
        LeggiCTL(s, ctl.string());
        EXPECT_EQ(s.ParolaErrore, 0);
        EXPECT_EQ(s.NumDati, data);
        // A fresh data set, so that the count compared below comes from the control file and not
        // from the import above.
        DataSet read(0);
        read.FileDati = ctl.string();
        EXPECT_EQ(CaricaDaCTL(read, 0, 0.0f).Status, LoadStatus::Loaded) << read.InfoSBPanel1;
        EXPECT_EQ(read.NumMisure, data);
        std::cout << "| " << file.lexically_relative(SamplesFolder()).string() << " | " << data
                  << " | " << s.NumDati << " | " << read.NumMisure << " |\n";
        ++written;
    }
    EXPECT_GE(written, 10);
}

} // namespace
} // namespace resivo::test
