/*
 * Exercises appending a second data file to a loaded data set, from the file dialog through the
 * two roll-along questions to the reader chosen by the file's first characters. Append scripts the
 * dialog and the answers, so a whole run needs no user. The tests compare counts, electrode
 * numbers and status texts after a success, and check that a failure or a cancel leaves the
 * earlier data and file name in place. One test changes the shared table of readers and has to
 * restore it.
 */
#include "import/AppendFile.h"

#include "import/ImportTestSupport.h"
#include "import/SequenceReader.h"
#include "import/SuperStingReader.h"
#include "import/SyscalBinReader.h"
#include "platform/FileDialog.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace resivo
{
namespace
{

using test::TempFolder;

// A data set, the dialog that offers the file to append and the answers to the questions.
struct Append
{
    // `dialogoFile` is built from `dialog`, and members are initialised in the order they are
    // declared, so `dialog` has to stay first.
    ScriptedFileDialog dialog;
    SaveOpen dialogoFile{dialog};
    ScriptedPrompts prompts;

    LoadResult Run(DataSet& ds, const std::string& file, std::vector<std::string> answers)
    {
        dialog.Choose({file});
        // Answers are used in the order of the questions: the number of electrodes to roll first,
        // then the distance in metres.
        for (std::string& a : answers)
        {
            prompts.AnswerInput(std::move(a));
        }
        return AppendiNuovoFileDati(ds, dialogoFile, prompts);
    }
};

std::string Sample(const std::string& relative)
{
    return (test::SamplesFolder() / relative).string();
}

TEST(AppendFileTest, RollAlongCountFromTheAnswer)
{
    struct Case
    {
        const char* answer;
        int count;
    };
    // The number at the start counts and the rest is ignored, as in "24/3". Halves go to the even
    // neighbour: 2.5 gives 2 and 3.5 gives 4.
    for (const Case& c : {Case{"24", 24}, Case{"24/3", 24}, Case{"2.5", 2}, Case{"3.5", 4},
                          Case{"", 0}, Case{"abc", 0}, Case{"-5", -5}, Case{" 7 /x", 7}})
    {
        EXPECT_EQ(ContaRollAlong(c.answer), c.count) << c.answer;
    }
    EXPECT_THROW(ContaRollAlong("1e40"), RuntimeError);
}

TEST(AppendFileTest, HeadsChooseTheirReaders)
{
    struct Case
    {
        const char* head;
        const char* reader; // "" for the Syscal binary default
    };
    for (const Case& c :
         {Case{"ADVAN", "LeggiStingStg3"}, Case{";AUTO", "LeggiSting"},
          Case{"-----", "LeggiElectreAscii"}, Case{"_DOC_", "LeggiElectre"},
          Case{"EL-AR", "LeggiSyscalKid"}, Case{"FILE ", "CaricaDaCTL"}, Case{"[ERSM", "LeggiERS"},
          Case{"FILEN", "LeggiAMP"}, Case{"FILE_", ""}, Case{"METHO", ""}, Case{"_AUTO", ""}})
    {
        const AppendHead* entry = RiconosciAccodamento(c.head);
        // Five characters decide, so "FILE ", "FILEN" and "FILE_" lead to three different results.
        // With a string_view on one side, EXPECT_EQ compares the characters and not the pointers.
        EXPECT_EQ(entry == nullptr ? std::string_view() : entry->ReaderName, c.reader) << c.head;
    }
}

TEST(AppendFileTest, LowerCaseHeadReachesItsReader)
{
    TempFolder folder;
    // "advanced..." in lower case, and a file whose values the reader refuses: the head is
    // upper-cased before the comparison, so the SuperSting reader names its refusal.
    const std::string path = folder.Write("lower.stg", "advanced geosciences\r\nx\r\n");
    DataSet ds(0);
    ds.FileDati = "first.bin";
    Append a;
    const LoadResult r = a.Run(ds, path, {"0", "0"});
    EXPECT_EQ(r.Status, LoadStatus::Failed);
    EXPECT_NE(r.Reason.find("line 2 announces no data lines"), std::string::npos) << r.Reason;
    // After a refusal the data set has its earlier file name again, while the status text names
    // the file that failed.
    EXPECT_EQ(ds.FileDati, "first.bin");
    EXPECT_EQ(ds.InfoSBPanel1, "Error Loading " + path + ": " + r.Reason);
}

TEST(AppendFileTest, RollAlongOfTwoSyscalProfiles)
{
    RESIVO_REQUIRE_SAMPLES();
    DataSet ds(0);
    ds.FileDati = Sample("syscal-bin/reda-data_syscal_rollalong/profile_1.bin");
    ScriptedPrompts first;
    first.AnswerInput("1");
    ASSERT_EQ(LeggiSyscalPro3(ds, first).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    // A mean resistivity above 0 makes the append add measurements; without one it would only fill
    // in values for those already held.
    ds.RhoMedia = 100.0f;
    Append a;
    const std::string second = Sample("syscal-bin/reda-data_syscal_rollalong/profile_2.bin");
    ASSERT_EQ(a.Run(ds, second, {"24", " 24"}).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    const auto& shown = a.prompts.History();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Roll Along of n.");
    EXPECT_EQ(shown[0].title, "Rolling electrodes");
    EXPECT_EQ(shown[0].defaultText, "0");
    EXPECT_EQ(shown[1].text, "Distance from Elec. n.1 [m]");
    EXPECT_EQ(shown[1].title, "Set the Roll distance");
    // The suggested distance is the count just given times the electrode spacing, here 24 x 1,
    // with a leading blank.
    EXPECT_EQ(shown[1].defaultText, " 24");
    EXPECT_EQ(a.dialog.Requests().at(0).Title, "Append New Data File");
    EXPECT_EQ(ds.NumMisure, 2920);
    EXPECT_EQ(ds.UltimoElettrodo, 72);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 72");
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 2920");
    EXPECT_TRUE(ds.FileAccodato);
    EXPECT_EQ(ds.FileDati, second);
}

TEST(AppendFileTest, StingFileOntoItself)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string stg = Sample("supersting-stg/resipy-parser/sting_2D_noIP.stg");
    DataSet ds(0);
    ds.FileDati = stg;
    ScriptedPrompts first;
    first.AnswerInput("3");
    ASSERT_EQ(LeggiStingStg3(ds, first).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    Append a;
    // Only the count is scripted here. The suggested distance is 32 x 3 = 96, and each pass holds
    // 1424 / 2 = 712 measurements, so number 713 is the first one of the second pass, with its
    // electrodes 32 higher.
    ASSERT_EQ(a.Run(ds, stg, {"32"}).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
    EXPECT_EQ(a.prompts.History().at(1).defaultText, " 96");
    EXPECT_EQ(ds.NumMisure, 1424);
    EXPECT_EQ(ds.PrimoElettrodo, 1);
    EXPECT_EQ(ds.UltimoElettrodo, 64);
    EXPECT_EQ(ds.Quadripoli(713).A, ds.Quadripoli(1).A + 32);
}

TEST(AppendFileTest, FailuresAndCancelKeepEverything)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati =
        folder.Write("line.txt", "#\r\n1 0 0 0\r\n2 1 0 0\r\n3 2 0 0\r\n#\r\n1 1 2 3 0\r\n");
    ScriptedPrompts first;
    ASSERT_EQ(CaricaSequenza(ds, first).Status, LoadStatus::Loaded);
    const std::string name = ds.FileDati;
    const std::string snapshot = test::DataSnapshot(ds);

    Append cancelled;
    cancelled.dialog.Cancel();
    EXPECT_EQ(AppendiNuovoFileDati(ds, cancelled.dialogoFile, cancelled.prompts).Status,
              LoadStatus::Cancelled);
    EXPECT_EQ(ds.FileDati, name);
    // A cancelled dialog ends the run before either question is shown.
    EXPECT_TRUE(cancelled.prompts.History().empty());

    struct Case
    {
        const char* what;
        std::string file;
        std::vector<std::string> answers;
        const char* reason;
    };
    // The first three files have the same content but fail for different reasons: an answer that
    // overflows is reported before the truncated header is. 1e40 is beyond a 16-bit count and also
    // beyond a single, whose limit is about 3.4e38.
    std::vector<Case> cases = {
        {"count beyond 16 bits", folder.Write("a.ers", "[ERSMODE]\r\n"), {"1e40"}, "Overflow"},
        {"distance beyond a single",
         folder.Write("b.ers", "[ERSMODE]\r\n"),
         {"1", "1e40"},
         "Overflow"},
        {"truncated ERS", folder.Write("c.ers", "[ERSMODE]\r\n"), {"3", "3"}, "header ends"},
        {"control file without its reader",
         folder.Write("d.ctl", "FILE x\r\n"),
         {"0", "0"},
         "not yet supported"},
        {"missing file", folder.File("none.bin"), {"0", "0"}, "Cannot open"},
    };
    if (!test::SamplesFolder().empty())
    {
        cases.push_back({"Res2DInv file",
                         Sample("res2dinv-dat/reda-02_data_normal_thinned/data.Dat"),
                         {"0", "0"},
                         ""});
    }
    // Every case runs on the same data set, so a change left behind by one failure would also show
    // in the snapshot checks of those after it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Append a;
        const LoadResult r = a.Run(ds, c.file, c.answers);
        EXPECT_NE(r.Status, LoadStatus::Loaded);
        EXPECT_NE(r.Reason.find(c.reason), std::string::npos) << r.Reason;
        EXPECT_EQ(ds.InfoSBPanel1, "Error Loading " + c.file + ": " + r.Reason);
        EXPECT_EQ(ds.FileDati, name);
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
        EXPECT_FALSE(ds.FileAccodato);
    }
}

// Stands in for the control-file reader, which lives above import/.
LoadResult StandInControlReader(DataSet& ds, Prompts&, const ReadOptions& options)
{
    // Adding the count to NumMisure makes it visible that the options reach a registered reader:
    // an answer of "3" gives 3 measurements.
    ds.NumMisure += options.RollAlongCount;
    return {};
}

TEST(AppendFileTest, ControlFileHeadUsesTheRegisteredReader)
{
    TempFolder folder;
    DataSet ds(0);
    RegistraLettoreAccodamento("FILE ", StandInControlReader);
    Append a;
    const std::string path = folder.Write("line.ctl", "FILE line\r\n");
    const LoadResult r = a.Run(ds, path, {"3", "0"});
    // The reader is removed before the ASSERT, which leaves the function when it fails. A reader
    // left registered would also break the case that expects control files to be "not yet
    // supported".
    RegistraLettoreAccodamento("FILE ", nullptr);
    ASSERT_EQ(r.Status, LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 3);
    EXPECT_EQ(ds.FileDati, path);
}

// The sequence holds one quadrupole, 1 4 2 3, at the positions of the binary record. With a mean
// of 0 or -1 the 42 goes into that measurement and the count stays 1; with 5 the record is added
// as a second one and the first keeps V = 0.
TEST(AppendFileTest, ValuesOnlyExactlyWhenNoMeanResistivity)
{
    TempFolder folder;
    test::FixtureRecord record = test::SurfaceRecord(0, 3, 1, 2);
    record.V = 42.0f;
    const std::string bin = folder.Write("values_m.bin", test::SyscalFixture({record}));
    for (const float rhoMedia : {0.0f, -1.0f, 5.0f})
    {
        SCOPED_TRACE(rhoMedia);
        DataSet ds(0);
        ds.FileDati =
            folder.Write("seq.txt", "#\r\n1 0 0 0\r\n2 1 0 0\r\n3 2 0 0\r\n4 3 0 0\r\n#\r\n"
                                    "1 1 4 2 3\r\n");
        ScriptedPrompts first;
        ASSERT_EQ(CaricaSequenza(ds, first).Status, LoadStatus::Loaded);
        ds.RhoMedia = rhoMedia;
        Append a;
        ASSERT_EQ(a.Run(ds, bin, {"0", "0"}).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
        EXPECT_EQ(ds.NumMisure, rhoMedia > 0.0f ? 2 : 1);
        EXPECT_FLOAT_EQ(ds.Misure(1).V, rhoMedia > 0.0f ? 0.0f : 42.0f);
    }
}

} // namespace
} // namespace resivo
