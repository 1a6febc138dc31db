#include "dataset/Statistica.h"

#include "common/TextInput.h"
#include "dataset/FakeEditWindow.h"
#include "support/FullDisk.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace resivo
{
namespace
{

struct Reading
{
    std::int16_t A;
    std::int16_t B;
    std::int16_t M;
    std::int16_t N;
    float V;
    float I;
    float ZPseudo = 1.0f;
    std::int16_t TipoArray = 3;
};

// A window over 48 electrodes whose pseudosection shows these readings, writing into the
// folder.
void SetReadings(test::FakeEditWindow& w, const test::TempFolder& folder,
                 const std::vector<Reading>& list)
{
    DataSet& ds = w.ds;
    test::MakeLine(ds, 48, 1.0f);
    const auto n = static_cast<std::int32_t>(list.size());
    ds.ResizeMeasurements(n, Contents::Clear);
    ds.NumMisure = n;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const Reading& r = list[static_cast<std::size_t>(i - 1)];
        ds.Quadripoli(i) = {
            .Numero = i, .M = r.M, .N = r.N, .A = r.A, .B = r.B, .TipoArray = r.TipoArray};
        ds.Misure(i) = {.Numero = i, .V = r.V, .I = r.I, .ZPseudo = r.ZPseudo};
    }
    ds.PseudoVisibile = true;
    ds.PrimoPuntoPseudo = 1;
    ds.UltimoPuntoPseudo = n;
    w.folder = folder.Path().string() + "/";
}

std::vector<std::string> FileLines(const test::TempFolder& folder)
{
    return SplitText(ReadFileBytes(folder.File("Statistica.txt")), "\r\n");
}

// One level: 12 readings inside the first cable of 24 (I 100, V 250) and 8 across the two
// cables (I 50, V -100).
std::vector<Reading> OneLevel()
{
    std::vector<Reading> list;
    for (std::int16_t k = 0; k < 20; ++k)
    {
        if (k < 12)
        {
            list.push_back({static_cast<std::int16_t>(k + 1), static_cast<std::int16_t>(k + 2),
                            static_cast<std::int16_t>(k + 3), static_cast<std::int16_t>(k + 4),
                            250.0f, 100.0f});
        }
        else
        {
            list.push_back({22, 23, 25, 26, -100.0f, 50.0f});
        }
    }
    return list;
}

TEST(StatisticaTest, OneLevelInsideAndAcrossCables)
{
    test::TempFolder folder;
    test::FakeEditWindow w;
    SetReadings(w, folder, OneLevel());
    w.prompts.AnswerInput("24");
    Statistica(w);
    ASSERT_EQ(w.prompts.History().size(), 1u);
    EXPECT_EQ(w.prompts.History()[0].text, "N. electrode per cable");
    EXPECT_EQ(w.prompts.History()[0].title, "Set Cable");
    EXPECT_EQ(w.prompts.History()[0].defaultText, "24");
    EXPECT_EQ(FileLines(folder),
              (std::vector<std::string>{" 3 \t 1 \t100.\t250.\t2.5\t 12 \t 20 ",
                                        " 3 \t 1 \t50.\t100.\t2.\t 8 \t 20 ", ""}));
    EXPECT_TRUE(w.ds.StatisticaPronta);
    ASSERT_EQ(w.ds.StatisticheLivelli.size(), 2u);
    const StatisticaLivello& s = w.ds.StatisticheLivelli[1];
    EXPECT_EQ(s.NumDentro, 12);
    EXPECT_EQ(s.NumFuori, 8);
    EXPECT_DOUBLE_EQ(s.MediaRDentro, 2.5);
    EXPECT_DOUBLE_EQ(s.MedianaRFuori, 2.0);
    EXPECT_EQ(w.ds.StatisticsCable, 24);

    // An empty answer: one cable, every reading inside.
    w.prompts.CancelInput();
    Statistica(w);
    EXPECT_EQ(FileLines(folder), (std::vector<std::string>{" 3 \t 1 \t80.\t190.\t2.3\t 20 \t 20 ",
                                                           " 3 \t 1 \t0.\t0.\t0.\t 0 \t 20 ", ""}));
    EXPECT_EQ(w.ds.StatisticheLivelli[1].MedianaRFuori, -999.0);
    EXPECT_EQ(w.ds.StatisticsCable, 0);
}

TEST(StatisticaTest, LevelGroupsAlwaysAdvance)
{
    test::TempFolder folder;
    test::FakeEditWindow w;
    // Two Wenner-family readings share a level; a code 4 reading and a reading without
    // current form groups of their own, and the last reading, one level deeper, too.
    SetReadings(w, folder,
                {{1, 4, 2, 3, 10, 2, 1.0f, 6},
                 {1, 4, 2, 3, 12, 2, 1.0004f, 7},
                 {1, 2, 3, 4, 10, 2, 1.0f, 4},
                 {1, 2, 3, 4, 10, 0, 1.0f, 3},
                 {1, 2, 3, 4, 10, 2, 2.0f, 3}});
    const std::vector<LevelGroup> groups = LevelGroups(w.ds);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].Last, 2);
    EXPECT_EQ(groups[1].First, 3);
    EXPECT_EQ(groups[1].Last, 3);
    EXPECT_EQ(groups[2].Last, 4);
    EXPECT_EQ(groups[3].First, 5);
    w.prompts.AnswerInput("24");
    Statistica(w);
    EXPECT_EQ(FileLines(folder),
              (std::vector<std::string>{
                  " 6 \t 1 \t2.\t11.\t5.5\t 2 \t 2 ", " 6 \t 1 \t0.\t0.\t0.\t 0 \t 2 ",
                  " 4 \t 2 \t0.\t0.\t0.\t 0 \t 3 ", " 4 \t 2 \t2.\t10.\t5.\t 1 \t 3 ",
                  " 3 \t 3 \t0.\t0.\t0.\t 0 \t 3 ", " 3 \t 3 \t0.\t0.\t0.\t 0 \t 3 ",
                  " 3 \t 4 \t2.\t10.\t5.\t 1 \t 4 ", " 3 \t 4 \t0.\t0.\t0.\t 0 \t 4 ", ""}));
    w.prompts.AnswerInput("0");
    Correggi(w);
    EXPECT_EQ(w.ds.Misure(4).I, 0.0f);

    // Without a pseudosection nothing is asked or written.
    w.ds.PseudoVisibile = false;
    w.prompts.ClearHistory();
    Statistica(w);
    Correggi(w);
    EXPECT_TRUE(w.prompts.History().empty());
}

TEST(StatisticaTest, CorrectionUsesTheStatisticsCable)
{
    test::TempFolder folder;
    test::FakeEditWindow w;
    // One level: a reading inside every cable (V/I 5), one across cables of 12 but inside a
    // cable of 24 (V/I 6), and one beyond the pseudosection.
    SetReadings(w, folder, {{1, 2, 3, 4, 10, 2}, {10, 11, 12, 13, 12, 2}, {1, 2, 3, 4, 10, 2}});
    w.ds.UltimoPuntoPseudo = 2;
    Correggi(w);
    EXPECT_TRUE(w.prompts.History().empty());
    EXPECT_EQ(w.ds.Misure(1).I, 2.0f);

    w.prompts.AnswerInput("12");
    Statistica(w);
    w.prompts.AnswerInput("");
    w.calls.clear();
    Correggi(w);
    ASSERT_EQ(w.prompts.History().size(), 2u);
    EXPECT_EQ(w.prompts.History()[1].text, "Average = 0 ; Median = 1");
    EXPECT_EQ(w.prompts.History()[1].title, "Select Average or Median");
    EXPECT_EQ(w.prompts.History()[1].defaultText, "0");
    EXPECT_NEAR(w.ds.Misure(1).I, 10.0 / 6.0, 1e-6);
    EXPECT_EQ(w.ds.Misure(2).I, 2.0f);
    EXPECT_EQ(w.ds.Misure(3).I, 2.0f);
    EXPECT_EQ(w.calls, std::vector<std::string>{"AnalisiFile"});
    // The median mode, and the shift applied again to the corrected reading.
    w.prompts.AnswerInput("1");
    Correggi(w);
    EXPECT_NEAR(w.ds.Misure(1).I, 10.0 / 7.0, 1e-5);
    // A mode beyond 16 bits ends the command quietly.
    w.prompts.AnswerInput("1e40");
    EXPECT_THROW(Correggi(w), RuntimeError);
    EXPECT_NEAR(w.ds.Misure(1).I, 10.0 / 7.0, 1e-5);
}

TEST(StatisticaTest, AFileThatCannotBeWrittenKeepsTheOldOne)
{
    test::TempFolder folder;
    test::FakeEditWindow w;
    SetReadings(w, folder, OneLevel());
    folder.Write("Statistica.txt", "old\r\n");
    w.prompts.AnswerInput("24");
    {
        // The new file cannot be written, whoever runs the test.
        const test::ScopedFullDisk full;
        EXPECT_THROW(Statistica(w), RuntimeError);
    }
    EXPECT_EQ(ReadFileBytes(folder.File("Statistica.txt")), "old\r\n");
    EXPECT_FALSE(w.ds.StatisticaPronta);
    EXPECT_TRUE(w.ds.StatisticheLivelli.empty());
    // So does a cable beyond 16 bits.
    w.prompts.AnswerInput("1e40");
    EXPECT_THROW(Statistica(w), RuntimeError);
    EXPECT_FALSE(w.ds.StatisticaPronta);
}

} // namespace
} // namespace resivo
