#include "InversionFixtures.h"

#include "engine/ControlFile.h"
#include "engine/Mesh.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "support/Samples.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace resivo::test
{
namespace
{

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
        {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Index of the first line equal to `line`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& line)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i] == line)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The data lines: those after the empty line that follows the column line.
std::vector<std::string> DataLines(const std::vector<std::string>& lines)
{
    int column = -1;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].rfind("2 3 4 5 6 7 8 9 10", 0) == 0)
        {
            column = static_cast<int>(i);
        }
    }
    if (column < 0)
    {
        return {};
    }
    return {lines.begin() + column + 2, lines.end()};
}

// A harness whose data set lives in `folder` under the root "line".
void Place(WriterHarness& h, const TempFolder& folder)
{
    h.ds.CartellaDati = folder.Path().string() + "/";
    h.ds.RadiceFile = "line";
}

TEST(ControlFileWriterTest, DipoleDipoleFileEqualsTheReviewedReferenceAndTheEngineReadsIt)
{
    TempFolder folder;
    WriterHarness h;
    Place(h, folder);
    FlatLine(h.ds, 48);
    Measure(h.ds, DipoleDipole(48, 6));
    ASSERT_EQ(h.ds.NumMisure, 255);
    h.ConfirmWith(
        [](PanelControls& c)
        {
            c.DepthTxt = "8";
            c.CellZForegTxt = "8";
        });
    h.writer.CreaCtlArray();
    EXPECT_EQ(h.wait.shown, 1);
    const std::filesystem::path written = folder.Path() / "line.CTL";
    ASSERT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(ReadAll(written), ReadAll(FixturePath("ctl/dd48.CTL")));
    EXPECT_EQ(h.ds.AStBarPanel.At(2), "QP. 255");
    EXPECT_TRUE(h.ask.History().empty());
    EXPECT_EQ(h.ds.NumNodiXInversione, 113);

    RunState s;
    LeggiCTL(s, written.string());
    ASSERT_EQ(s.ParolaErrore, 0);
    ASSERT_EQ(s.NumDati, 255);
    CreaMaglia(s);
    ASSERT_EQ(s.ParolaErrore, 0);
    const auto x = [&](int column) { return s.XNodo(NumeroNodo(s, 1, column)); };
    EXPECT_DOUBLE_EQ(x(1), -470);
    EXPECT_DOUBLE_EQ(x(8), -1);
    for (int i = 0; i < 48; ++i)
    {
        EXPECT_DOUBLE_EQ(x(10 + 2 * i), i);
    }
    EXPECT_DOUBLE_EQ(x(106), 48);
    EXPECT_DOUBLE_EQ(x(113), 517);
    const auto z = [&](int row) { return s.ZNodo(NumeroNodo(s, row, 10)); };
    EXPECT_DOUBLE_EQ(z(1), 0);
    EXPECT_DOUBLE_EQ(z(9), 8);
    EXPECT_DOUBLE_EQ(z(14), 80);
    for (std::int32_t i = 1; i <= s.NumDati; ++i)
    {
        // Relative: the written values keep 7 digits and the engine's 4 pi keeps 7.
        EXPECT_NEAR(FattoreGeometrico(s, i) * s.Dati(i) / h.ds.Misure.At(i).Rho, 1.0, 1e-4) << i;
    }
}

} // namespace
} // namespace resivo::test
