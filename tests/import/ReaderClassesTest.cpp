/*
 * Runs the text readers on their own, without a DataSet, and checks the tables they fill. Read
 * hands a reader its path and then three empty tables, which ReadFile fills with electrode
 * numbers, values and positions; spacing, row count and electrode range are afterwards asked of
 * the reader itself. The formats differ in where data start, which fields count and how the last
 * line is treated. LoadFile, tested last, only gathers the non-blank lines after a header.
 */
#include "import/FileDAT.h"
#include "import/FileMAE.h"
#include "import/FilePASI.h"
#include "import/FileURF.h"
#include "import/LoadFile.h"

#include "import/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

struct Tables
{
    TabellaQuadripoli q;
    TabellaValori v;
    PosizioniElettrodi p;
};

Tables Read(ReaderClass& reader, const std::string& path)
{
    Tables t;
    reader.SetFileName(path);
    reader.ReadFile(t.q, t.v, t.p);
    return t;
}

// Lines joined with a line end after each one.
std::string Join(const std::vector<std::string>& lines, const std::string& end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + end;
    }
    return text;
}

void ExpectRow(const Tables& t, std::int32_t i, std::array<std::int16_t, 4> electrodes,
               std::vector<float> values)
{
    SCOPED_TRACE("row " + std::to_string(i));
    // Rows and columns of the tables count from 1, the arrays here from 0.
    for (int c = 1; c <= 4; ++c)
    {
        EXPECT_EQ(t.q.At(i, c), electrodes[static_cast<std::size_t>(c - 1)]) << "column " << c;
    }
    // The list may be shorter than a table row, and an empty one checks the electrodes alone.
    for (std::size_t c = 0; c < values.size(); ++c)
    {
        EXPECT_FLOAT_EQ(t.v.At(i, static_cast<std::int32_t>(c + 1)), values[c])
            << "value " << c + 1;
    }
}

TEST(FilePASITest, DataRunFromLineFourToTheLineBeforeTheLastAndTheStepIsAsked)
{
    // Three spellings of one datum of eleven fields. Semicolons and tabs keep an empty field
    // between two of them, while a run of blanks counts as one separator, so the second line needs
    // an x wherever the others leave a field empty.
    const std::vector<std::string> separated = {
        "3;4;5;6;;0.12;0.5;;;0.1;-0.3",
        "  3  4    5 6  x 0.12   0.5 x x 0.1  -0.3",
        "3\t4\t5\t6\t\t0.12\t0.5\t\t\t0.1\t-0.3",
    };
    TempFolder folder;
    for (const std::string& end : {"\r\n", "\n"})
    {
        for (const std::string& line : separated)
        {
            SCOPED_TRACE(line + (end == "\n" ? " LF" : " CR LF"));
            // The second datum is always written with blanks, so one file may mix separators.
            const std::string path =
                folder.Write("p.txt", Join({"METHODE=WENNER", "STEP= 2.5 m", "A B M N", line,
                                            "1 2 3 4 x 1 2 x x 0.5 0.5", "END 7 7 7", "", "  "},
                                           end));
            ScriptedPrompts prompts;
            FilePASI reader(prompts);
            const Tables t = Read(reader, path);
            ASSERT_EQ(prompts.History().size(), 1u);
            EXPECT_EQ(prompts.History()[0].text, "Insert value");
            EXPECT_EQ(prompts.History()[0].title, "Set Average step");
            EXPECT_EQ(prompts.History()[0].defaultText, "2.5 m");
            EXPECT_EQ(reader.AVGstep(), 2.5f);
            EXPECT_EQ(reader.StepAnswer(), "2.5 m");
            // The last non-empty line is a trailer: its electrode 7 is not read.
            ASSERT_EQ(reader.Nquadrupoles(), 2);
            // 0.12 and 0.5 are multiplied by 1000. The third value is the size of the signed sum
            // of the last two fields: 0.1 - 0.3 = -0.2 gives 0.2.
            ExpectRow(t, 1, {3, 4, 5, 6}, {120.0f, 500.0f, 0.2f});
            ExpectRow(t, 2, {1, 2, 3, 4}, {1000.0f, 2000.0f, 1.0f});
            EXPECT_EQ(reader.EleMin(), 1);
            EXPECT_EQ(reader.EleMax(), 6);
            EXPECT_EQ(reader.Nelectrodes(), 6);
            // Five steps of 2.5 from electrode 1.
            EXPECT_EQ(t.p.At(6), 12.5f);
        }
    }
}

TEST(FileMAETest, DataRowsSkipBlankLinesWhateverTheLineEnds)
{
    const std::vector<std::string> lines = {"FILE_MAE",
                                            "h2",
                                            "h3",
                                            "h4",
                                            "h5",
                                            "Spacing : \"2.5\"",
                                            "h7",
                                            "h8",
                                            "h9",
                                            "1 3 4 5 6 7.5 -12.25 0 0 0.3 4.5",
                                            "",
                                            "   ",
                                            "2 0 8 9 10 1.5 2.5 0 0 0.1 0.2",
                                            "",
                                            "3 1 2 3 4 1 1 0 0 0 0"};
    TempFolder folder;
    for (const std::string& end : {"\r\n", "\n", "\r"})
    {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CR LF");
        FileMAE reader;
        // The extra line end adds a blank line after the last datum, which must not count as a
        // row.
        const Tables t = Read(reader, folder.Write("m.txt", Join(lines, end) + end));
        ASSERT_EQ(reader.Nquadrupoles(), 3);
        EXPECT_EQ(reader.AVGstep(), 2.5f);
        ExpectRow(t, 1, {3, 4, 5, 6}, {-12.25f, 7.5f, 0.3f, 4.5f});
        ExpectRow(t, 2, {0, 8, 9, 10}, {2.5f, 1.5f, 0.1f, 0.2f});
        ExpectRow(t, 3, {1, 2, 3, 4}, {1.0f, 1.0f, 0.0f, 0.0f});
        // The 0 in the second row marks a remote electrode and takes no part in the minimum.
        EXPECT_EQ(reader.EleMin(), 1);
        EXPECT_EQ(reader.EleMax(), 10);
    }
}

TEST(FileMAETest, SpacingAfterTheColonOfTheSixthLine)
{
    struct Case
    {
        const char* line;
        float spacing;
    };
    // The number after the first colon counts, or the one that opens the line when there is no
    // colon. Zero and text without a number fall back to 1.
    const std::vector<Case> cases = {
        {"Spacing: \"2.5\"", 2.5f}, {"Spacing: 0", 1.0f}, {"3.5 m", 3.5f},
        {"no number", 1.0f},        {"a: 4 : 5", 4.0f},   {"", 1.0f},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        FileMAE reader;
        Read(reader, folder.Write("m.txt", Join({"FILE_MAE", "", "", "", "", c.line, "", "", "",
                                                 "1 1 2 3 4 1 1 0 0 0 0"})));
        EXPECT_EQ(reader.AVGstep(), c.spacing);
    }
}

TEST(TableReaderClassTest, UrfAndStrativReadTheSameFieldsAndDifferOnTheLastLine)
{
    const std::string head = Join({"URF", "Step= 2.0", "x", "y"});
    const std::string datum = "4 7 8 9 10 x 2.5 0.4 a b 0.1 0.2";
    struct Case
    {
        const char* what;
        std::string text;
        std::int32_t urfRows;
        std::int32_t strativRows;
    };
    // fileStrativ drops a last line that has no line end, while fileURF reads it, which is why the
    // two counts differ. The short datum 1 1 2 3 4 is still a row, with values of 0.
    const std::vector<Case> cases = {
        {"ended", head + Join({datum, "1 1 2 3 4"}), 2, 2},
        {"last line unended", head + datum + "\r\n1 1 2 3 4", 2, 1},
        {"last line unended, LF", "URF\nStep= 2.0\nx\ny\n" + datum + "\n1 1 2 3 4", 2, 1},
        {"blank line at the end", head + Join({datum, "1 1 2 3 4"}) + "   ", 2, 2},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write("u.urf", c.text);
        // The order matters: k picks both the reader and the row count expected of it.
        std::unique_ptr<ReaderClass> readers[] = {std::make_unique<fileURF>(),
                                                  std::make_unique<fileStrativ>()};
        for (int k = 0; k < 2; ++k)
        {
            SCOPED_TRACE(k == 0 ? "fileURF" : "fileStrativ");
            const Tables t = Read(*readers[k], path);
            EXPECT_EQ(readers[k]->AVGstep(), 2.0f);
            ASSERT_EQ(readers[k]->Nquadrupoles(), k == 0 ? c.urfRows : c.strativRows);
            ExpectRow(t, 1, {7, 8, 9, 10}, {2500.0f, 400.0f, 0.3f});
            if (readers[k]->Nquadrupoles() == 2)
            {
                ExpectRow(t, 2, {1, 2, 3, 4}, {0.0f, 0.0f, 0.0f});
            }
        }
    }
}

TEST(TableReaderClassTest, ShortSecondLineAndWordsReadAsZero)
{
    TempFolder folder;
    fileURF reader;
    // Step without a number gives a spacing of 0, which is kept, so the positions collapse to 0; a
    // MAE spacing of 0 would become 1. The line of words still counts as a datum, made of zeros.
    const Tables t = Read(
        reader, folder.Write("u.urf", Join({"URF", "Step", "x", "y",
                                            "4 7 8 9 10 x 2.5 0.4 a b 0.1 0.2", ";ID, X, Y, Z"})));
    EXPECT_EQ(reader.AVGstep(), 0.0f);
    ASSERT_EQ(reader.Nquadrupoles(), 2);
    ExpectRow(t, 2, {0, 0, 0, 0}, {0.0f, 0.0f, 0.0f});
    for (std::int16_t e = 7; e <= 10; ++e)
    {
        EXPECT_EQ(t.p.At(e), 0.0f);
    }
}

TEST(FileDATTest, DipoleDipoleAndGeneralLayouts)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::array<std::int16_t, 4> electrodes;
        float v;
    };
    // K = 6.283185 / (1/2 - 1/3 - 1 + 1/2) = -18.85: V = 1000 x 100 / K.
    const float vDipole = static_cast<float>(1000.0 * 100.0 / (6.283185 / (0.5 - 1.0 / 3.0 - 0.5)));
    // A v of 0 means that the potential is not checked. With spacing 2, x 10 is electrode 1 and x
    // 14 is (14 - 10) / 2 + 1 = 3.
    const std::vector<Case> cases = {
        {"dipole-dipole",
         Join({"RES2DINV", "1", "3", "1", "0", "0", "0 1 1 100"}),
         {1, 2, 3, 4},
         vDipole},
        {"x0 10, spacing 2",
         Join({"RES2DINV", "2", "3", "2", "0", "0", "10 2 1 50", "14 2 1 50"}),
         {1, 2, 3, 4},
         0},
        {"general",
         Join({"FILEDAT", "1", "11", "", "", "0", "1", "", "", "4 x 0 y 1 z 2 w 0.25"}),
         {0, 1, 2, 3},
         -250.0f},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        fileDAT reader;
        const Tables t = Read(reader, folder.Write("r.dat", c.text));
        ExpectRow(t, 1, c.electrodes, {});
        if (c.v != 0.0f)
        {
            EXPECT_FLOAT_EQ(t.v.At(1, 1), c.v);
        }
        // Both layouts get a current of 1000 from the reader, and the third value stays 0.
        EXPECT_EQ(t.v.At(1, 2), 1000.0f);
        EXPECT_EQ(t.v.At(1, 3), 0.0f);
    }
    fileDAT shifted;
    // The loop left the general case in r.dat, so the text is written again to check its second
    // datum.
    const Tables t = Read(shifted, folder.Write("r.dat", cases[1].text));
    ExpectRow(t, 2, {3, 4, 5, 6}, {});
}

TEST(FileDATTest, NoDatumLeavesTheRangeUnformed)
{
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"x at the mid-point", Join({"RES2DINV", "1", "3", "1", "1", "0", "0 1 1 100"})},
        {"pole-pole", Join({"RES2DINV", "1", "2", "1", "0", "0", "0 1 100"})},
        {"no data", Join({"RES2DINV", "1", "3", "0", "0", "0"})},
    };
    TempFolder folder;
    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE(what);
        fileDAT reader;
        Read(reader, folder.Write("r.dat", text));
        // A minimum above the maximum marks an empty range, so a caller has to test for it before
        // using either number as an electrode.
        EXPECT_GT(reader.EleMin(), reader.EleMax());
        EXPECT_EQ(reader.Nelectrodes(), 0);
    }
}

TEST(LoadFileTest, KeepsTheNonBlankLinesAfterTheHeader)
{
    struct Case
    {
        const char* what;
        std::string text;
        std::int16_t header;
        std::vector<std::string> kept;
    };
    // Kept lines lose the blanks at both ends but not those inside. A header longer than the file
    // gives an empty table, not an error.
    const std::vector<Case> cases = {
        {"five lines, two of header", "h1\r\nh2\r\n a b \r\n   \r\nc;d\r\n", 2, {"a b", "c;d"}},
        {"last line unended", "h1\r\nx\r\ny", 1, {"x", "y"}},
        {"LF ends", "h1\nx\n\ny\n", 1, {"x", "y"}},
        {"header longer than the file", "h1\r\n", 4, {}},
        {"empty", "", 0, {}},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadFile table;
        table.SetFile(folder.Write("t.txt", c.text));
        table.SetNHeaderLines(c.header);
        table.ReadFile();
        EXPECT_EQ(table.LineString(), c.kept);
        EXPECT_EQ(table.LineCount(), static_cast<std::int32_t>(c.kept.size()));
    }
}

TEST(LoadFileTest, SeparatorAndFailures)
{
    LoadFile table;
    EXPECT_EQ(table.Separator(), " ");
    EXPECT_EQ(table.NHeaderLines(), 0);
    // Blanks in front are cut off and the first character left is stored, so " ;x" gives a
    // semicolon. A tab is kept, and a text with nothing left gives a blank.
    for (const auto& [value, stored] : std::vector<std::pair<const char*, const char*>>{
             {" ;x", ";"}, {"\t", "\t"}, {"", " "}, {"   ", " "}, {",", ","}})
    {
        table.SetSeparator(value);
        EXPECT_EQ(table.Separator(), stored) << "\"" << value << "\"";
    }

    TempFolder folder;
    table.SetFile(folder.Write("t.txt", "a\r\nb\r\n"));
    table.ReadFile();
    ASSERT_EQ(table.LineCount(), 2);
    table.SetFile(folder.File("missing.txt"));
    try
    {
        table.ReadFile();
        FAIL() << "a missing file was read";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
        EXPECT_EQ(e.FileName(), folder.File("missing.txt"));
    }
    // The failed read leaves the two lines of the previous file in place.
    EXPECT_EQ(table.LineCount(), 2);
    table.SetNHeaderLines(-1);
    // This file exists, so the negative header count alone makes ReadFile throw; the setter
    // accepts it.
    table.SetFile(folder.File("t.txt"));
    EXPECT_THROW(table.ReadFile(), RuntimeError);
}

} // namespace
} // namespace resivo
