/*
 * Follows a data file from its path to the code that reads it. LeggiFirmaFile takes an
 * eight-character signature from the head, FirmaMaiuscola puts it in capitals, RiconosciFormato
 * looks it up in TabellaFormati, and LeggiFile runs the reader found or falls back on the Syscal
 * binary one. CaricaFileDati stands a step earlier and picks a loader by instrument or extension.
 * Refusals are mostly checked in two ways: InfoSBPanel1 has to name the file, and a DataSnapshot
 * taken before the load has to match one taken after it.
 */
#include "import/FormatRecognition.h"

#include "common/ReadWatch.h"
#include "import/AmpReader.h"
#include "import/ElectreReader.h"
#include "import/ErsReader.h"
#include "import/ImportTestSupport.h"
#include "import/MeasurementGridReader.h"
#include "import/StingCommandReader.h"
#include "import/SuperStingReader.h"
#include "import/SyscalBinLayout.h"
#include "import/SyscalKidReader.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace resivo
{
namespace
{

using test::TempFolder;

// Enters at LeggiFile, so EstensioneDati and the choice of a loader by extension play no part. The
// caller keeps the prompts, to script answers beforehand and to see afterwards whether anything
// was asked.
LoadResult LoadFile(DataSet& ds, const std::string& path, ScriptedPrompts& prompts)
{
    ds.FileDati = path;
    return LeggiFile(ds, prompts);
}

// The signature is eight characters wide, filled up with blanks. A first group of eight blanks is
// skipped for the next one, but four blanks stay and spoil the key. One leading quote or line feed
// is dropped after the eight are taken, leaving seven: FILEDAT plus a blank is a key, while
// RES2DINV loses its V and is not recognised. With CR LF in front nothing is dropped, and the key
// is lost as well.
TEST(FormatRecognitionTest, SignatureFromTheHeadOfTheFile)
{
    struct Case
    {
        const char* what;
        std::string head;
        std::string firma;
        const char* format; // "" for the Syscal binary default
    };
    const std::vector<Case> cases = {
        {"eight blanks then the key", "        FILE_MAE data", "FILE_MAE", "MAE"},
        {"four blanks then the key", "    FILE_MAE data", "    FILE", ""},
        {"lower-case key", "methode=dipole\r\n", "methode=", "PASI"},
        {"quote then FILEDAT", "\"FILEDAT.DAT\"\r\n", "FILEDAT ", "Res2DInv-style"},
        {"quote then RES2DINV", "\"RES2DINV\"\r\n", "RES2DIN ", ""},
        {"line feed then FILEDAT", "\nFILEDAT.DAT\r\n", "FILEDAT ", "Res2DInv-style"},
        {"CR LF then FILEDAT", "\r\nFILEDAT.DAT\r\n", "\r\nFILEDA", ""},
        {"empty", "", "        ", ""},
        {"blanks only", std::string(20, ' '), "        ", ""},
        {"short last group", "        FILE", "FILE    ", ""},
        {"SuperSting", "Advanced Geosciences, Inc.", "Advanced", "SuperSting"},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder.Write("head.dat", c.head);
        EXPECT_EQ(LeggiFirmaFile(path), c.firma);
        const FormatEntry* entry = RiconosciFormato(FirmaMaiuscola(c.firma));
        EXPECT_EQ(entry == nullptr ? std::string_view() : entry->Format, c.format);

        DataSet ds(0);
        ScriptedPrompts prompts;
        const LoadResult result = LoadFile(ds, path, prompts);
        // The data set keeps the signature as it stands in the file, "methode=" in small letters;
        // capitals serve for the lookup.
        EXPECT_EQ(ds.FirmaFile, c.firma);
        // A format with a reader refuses these heads; one without says it is not supported.
        const bool unsupported = entry != nullptr && entry->Read == nullptr;
        EXPECT_EQ(result.Status, unsupported ? LoadStatus::NotYetSupported : LoadStatus::Failed);
        // These heads are refused before the user is asked for anything.
        EXPECT_TRUE(prompts.History().empty());
    }
}

// A key is a full eight characters, so "FILEDAT" without its trailing blank finds nothing, and
// neither does a key shifted by one character. A new format needs its key added to this list at
// the same position as in the table.
TEST(FormatRecognitionTest, EveryKeySelectsItsEntryInOrder)
{
    const std::vector<std::string> keys = {"FILE_MAE", "METHODE=", "ADVANCED", "_AUTOMAT",
                                           "_DOC_ELE", "--------", "EL-ARRAY", "[ERSMODE",
                                           "RES2DINV", "FILEDAT ", "FILENAME"};
    ASSERT_EQ(TabellaFormati().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        EXPECT_EQ(TabellaFormati()[i].Key, keys[i]);
        // Compared by address: the lookup has to return the table's own entry, not a copy of it.
        EXPECT_EQ(RiconosciFormato(keys[i]), &TabellaFormati()[i]);
    }
    EXPECT_EQ(RiconosciFormato("L-ARRAY "), nullptr);
    EXPECT_EQ(RiconosciFormato("L-ARRAY"), nullptr);
    EXPECT_EQ(RiconosciFormato(" EL-ARRA"), nullptr);
    EXPECT_EQ(RiconosciFormato("FILEDAT"), nullptr);
}

TEST(FormatRecognitionTest, FormatWithoutReaderSaysSoAndChangesNothing)
{
    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write("survey.xyz", "1 2 3\r\n");
    ds.EstensioneDati = "xyz";
    const std::string snapshot = test::DataSnapshot(ds);
    ScriptedPrompts prompts;
    const LoadResult result = CaricaFileDati(ds, "", prompts);
    EXPECT_EQ(result.Status, LoadStatus::NotYetSupported);
    EXPECT_EQ(result.Reason, "Matrix files are not yet supported");
    EXPECT_EQ(ds.InfoSBPanel1,
              "Error Loading " + ds.FileDati + ": Matrix files are not yet supported");
    // The snapshot matches although InfoSBPanel1 has just received the message, so the message is
    // not part of what it compares.
    EXPECT_EQ(test::DataSnapshot(ds), snapshot);
}

// Compares function pointers, so a key wired to the wrong reader shows up without a complete file
// of that format. "EL-ARRAY" and "El-array" reach the same reader because the signature is put in
// capitals first.
TEST(FormatRecognitionTest, SignaturesReachTheirReaders)
{
    struct Case
    {
        const char* head;
        ReaderFunction reader;
    };
    const std::vector<Case> cases = {
        {"Advanced Geosciences", LeggiStingStg3},
        {"_DOC_ELECTRE", LeggiElectre},
        {"------------------", LeggiElectreAscii},
        {"EL-ARRAY header", LeggiSyscalKid},
        {"El-array header", LeggiSyscalKid},
        {"L-ARRAY header", nullptr},
        {" El-array header", nullptr},
        {"_AUTOMATIC", LeggiSting},
        {"[ERSMODE]", LeggiERS},
        {"FILENAME: x", LeggiAMP},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.head);
        const FormatEntry* entry =
            RiconosciFormato(FirmaMaiuscola(LeggiFirmaFile(folder.Write("head.dat", c.head))));
        // A null here can mean that no entry matched or that the entry has no reader; the cases
        // expecting null are the two heads whose key is shifted by a character.
        EXPECT_EQ(entry == nullptr ? nullptr : entry->Read, c.reader);
    }
    const LoaderEntry* grid = ScegliCaricatore("GRM", "");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->Load, static_cast<LoaderFunction>(CaricaDaGrigliaMIsure));
}

TEST(FormatRecognitionTest, SuperStingSampleLoads)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string path =
        (test::SamplesFolder() / "supersting-stg/resipy-parser/sting_2D_noIP.stg").string();
    DataSet ds(0);
    ScriptedPrompts prompts;
    const LoadResult result = LoadFile(ds, path, prompts);
    EXPECT_EQ(result.Status, LoadStatus::Loaded) << result.Reason;
    EXPECT_EQ(ds.NumMisure, 712);
    EXPECT_TRUE(ds.InfoSBPanel1.empty());
}

TEST(FormatRecognitionTest, TextFilesReachingTheBinaryReaderAreRefused)
{
    RESIVO_REQUIRE_SAMPLES();
    int checked = 0;
    TempFolder folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::SamplesFolder()))
    {
        const std::string extension = entry.path().extension().string();
        // Binary and SuperSting samples have readers that can load them, so they do not belong
        // among files that must fail.
        if (!entry.is_regular_file() || extension == ".bin" || extension == ".stg")
        {
            continue;
        }
        // Res2DInv files are known by their layout only with the extension "dat": renamed,
        // they reach the binary reader like any other text.
        std::string path = entry.path().string();
        if (path.find("res2dinv-dat") != std::string::npos)
        {
            // The running number keeps the copies apart in one folder. The extension "txt" does
            // not bring in CaricaSequenza here, because LoadFile bypasses the choice by extension.
            path = folder.Write(std::to_string(checked) + ".txt", test::Slurp(path));
        }
        SCOPED_TRACE(path);
        DataSet ds(0);
        const std::string snapshot = test::DataSnapshot(ds);
        ScriptedPrompts prompts;
        const LoadResult result = LoadFile(ds, path, prompts);
        EXPECT_EQ(result.Status, LoadStatus::Failed);
        EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + path + ": ", 0), 0u);
        EXPECT_TRUE(prompts.History().empty());
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
        ++checked;
    }
    // Without a minimum, a sample folder holding nothing suitable would let the test pass with no
    // file tried.
    EXPECT_GE(checked, 10);
}

// A folder given as the file, and a file far longer than any survey (a sparse one: nothing is
// written), are refused naming the file and the reason, without reading it and with nothing
// changed.
TEST(FormatRecognitionTest, FolderAndOversizedFileAreRefusedNamingThem)
{
    TempFolder folder;
    const std::string huge = folder.File("huge.bin");
    // The temporary stream is closed at the end of this statement, so the file exists and is no
    // longer open when it is resized.
    std::ofstream(huge, std::ios::binary).put('\0');
    // One byte over the limit, so the check is tried right at its edge.
    std::filesystem::resize_file(huge, kSyscalLargestFile + 1);
    // The folder's reason is taken from strerror at run time, since the wording of EISDIR depends
    // on the system.
    const struct
    {
        std::string path;
        std::string reason;
    } cases[] = {
        {folder.Path().string(), std::strerror(EISDIR)},
        {huge, "it holds more than 32767 records"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        DataSet ds(0);
        const std::string snapshot = test::DataSnapshot(ds);
        ScriptedPrompts prompts;
        EXPECT_EQ(LoadFile(ds, c.path, prompts).Status, LoadStatus::Failed);
        EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + c.path + ": ", 0), 0u);
        EXPECT_NE(ds.InfoSBPanel1.find(c.reason), std::string::npos) << ds.InfoSBPanel1;
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
    }
}

TEST(FormatRecognitionTest, DamagedRealFileAndZeroSpacingAreRefused)
{
    RESIVO_REQUIRE_SAMPLES();
    const std::string bytes = test::Slurp(
        (test::SamplesFolder() / "syscal-bin/reda-02_data_normal_thinned/data.bin").string());
    // With an empty sample, size() - 100 below would wrap round to a huge length and nothing would
    // be cut.
    ASSERT_FALSE(bytes.empty());
    TempFolder folder;
    const std::string cut = folder.Write("data_cut.bin", bytes.substr(0, bytes.size() - 100));
    const std::string whole = folder.Write("data.bin", bytes);
    // One fault at a time: the shortened file gets a usable spacing of 1, and the complete file
    // gets the spacing 0.
    for (const auto& [path, answer] :
         std::vector<std::pair<std::string, std::string>>{{cut, "1"}, {whole, "0"}})
    {
        SCOPED_TRACE(path + " answered " + answer);
        DataSet ds(0);
        const std::string snapshot = test::DataSnapshot(ds);
        ScriptedPrompts prompts;
        prompts.AnswerInput(answer);
        EXPECT_EQ(LoadFile(ds, path, prompts).Status, LoadStatus::Failed);
        EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + path, 0), 0u);
        EXPECT_EQ(test::DataSnapshot(ds), snapshot);
    }
}

TEST(FormatRecognitionTest, PanelsAndLabelStepsAfterALoad)
{
    DataSet ds(0);
    ds.NumElettrodi = 48;
    ds.NumMisure = 530;
    ds.PassoMedio = 2.5f;
    ds.NumColonne = 94;
    ds.NumRighe = 12;
    // The three flags start set, so finding them false afterwards shows that the call clears them.
    ds.PseudoVisibile = ds.PseudoInterattivaVisibile = ds.DatiPseudoPronti = true;
    ds.LimitiDati(8) = 470.0f;
    MostraDimensioniDati(ds);
    EXPECT_EQ(ds.AStBarPanel(1), "Elec. 48");
    EXPECT_EQ(ds.AStBarPanel(2), "QP. 530");
    EXPECT_EQ(ds.AStBarPanel(3), "Step. 2.5");
    // 470 / 200 = 2.35 rounds to 2, and the label step is ten times that, 20.
    EXPECT_EQ(ds.LimitiDati(5), 20.0f);
    EXPECT_EQ(ds.LimitiDati(1), 20.0f);
    EXPECT_EQ(ds.LimitiDati(4), 5.0f);
    EXPECT_EQ(ds.LimitiDati(0), 5.0f);
    EXPECT_EQ(ds.LimitiDati(2), 94.0f);
    EXPECT_EQ(ds.LimitiDati(3), 12.0f);
    EXPECT_FALSE(ds.PseudoVisibile || ds.PseudoInterattivaVisibile || ds.DatiPseudoPronti);

    // 100 / 200 = 0.5 rounds to 0, and an empty line gives 0 too: twice the step instead.
    for (const float length : {100.0f, 0.0f})
    {
        ds.LimitiDati(8) = length;
        MostraDimensioniDati(ds);
        // Twice the step is 2 * 2.5 = 5. Rounding a half upwards would turn 0.5 into 1 and give 10
        // for the length of 100.
        EXPECT_EQ(ds.LimitiDati(5), 5.0f) << length;
    }
    ds.PassoMedio = 1.0f;
    MostraDimensioniDati(ds);
    EXPECT_EQ(ds.AStBarPanel(3), "Step. 1.0");
}

TEST(FormatRecognitionTest, LoaderChosenByExtensionThenByInstrument)
{
    struct Case
    {
        const char* extension;
        const char* instrument;
        const char* loader; // "" for none
    };
    // The case of the extension does not matter, and unlisted or empty extensions go to LeggiFile.
    // A named instrument outranks the extension: "CTL" alone gives CaricaDaCTL, but with "MAE" it
    // gives LeggiMae. An instrument without a loader gives no entry, with no return to the
    // extension.
    const std::vector<Case> cases = {
        {"CTL", "", "CaricaDaCTL"},
        {"grm", "", "CaricaDaGrigliaMIsure"},
        {"XYZ", "", "CaricaDaMatrixFile"},
        {"Asc", "", "CaricaDaMatrixFile"},
        {"txt", "", "CaricaSequenza"},
        {"BIN", "", "LeggiFile"},
        {"", "", "LeggiFile"},
        {"stg", "", "LeggiFile"},
        {"CTL", "MAE", "LeggiMae"},
        {"bin", "PASI", "LeggiPasi"},
        {"bin", "STING", ""},
    };
    for (const Case& c : cases)
    {
        const LoaderEntry* entry = ScegliCaricatore(c.extension, c.instrument);
        EXPECT_EQ(entry == nullptr ? std::string_view() : entry->Loader, c.loader)
            << c.extension << " " << c.instrument;
    }

    TempFolder folder;
    DataSet ds(0);
    ds.FileDati = folder.Write("a.grm", "grid");
    ds.EstensioneDati = "GRM";
    const std::string snapshot = test::DataSnapshot(ds);
    ScriptedPrompts prompts;
    test::ExpectRefused(CaricaFileDati(ds, "", prompts), ds, snapshot, "no data lines");
    // The load fails for want of a loader for "STING", although the extension GRM has one of its
    // own.
    EXPECT_EQ(CaricaFileDati(ds, "STING", prompts).Status, LoadStatus::Failed);
    EXPECT_EQ(CaricaFileDati(ds, "PASI", prompts).Status, LoadStatus::Failed);

    // Any other extension goes through recognition.
    ds.FileDati = folder.Write("a.dat", "FILENAME=x\r\n");
    // The extension is held apart from the path, so both are set; with GRM left here the grid
    // loader would be chosen again.
    ds.EstensioneDati = "DAT";
    const LoadResult amp = CaricaFileDati(ds, "", prompts);
    // A one-line file is enough: the reason speaks of a header of ten lines, which shows that
    // recognition handed the file to a reader.
    EXPECT_EQ(amp.Reason, "the header ends at line 1, before line 10");
    EXPECT_EQ(ds.FirmaFile, "FILENAME");
}

// A FIFO (which would block the open for ever) or a link to a device (which never ends) given
// as a data file of any kind is refused at once with a message naming it.
TEST(FormatRecognitionTest, SpecialFilesAreRefusedByEveryLoader)
{
    test::TempFolder folder;
    // The extensions lead to different loaders: recognition for .bin and .amp, the measurement
    // grid for .GRM and the sequence loader for .TXT.
    for (const std::string extension : {".bin", ".GRM", ".TXT", ".amp"})
    {
        const std::string fifo = folder.File("fifo" + extension);
        // The pipe has no writer, so if a loader did open it the test would hang rather than
        // report a failure.
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
        const std::string zeros = folder.File("zeros" + extension);
        // A link rather than the device itself, so the check has to look at what the path leads
        // to.
        std::filesystem::create_symlink("/dev/zero", zeros);
        for (const std::string& path : {fifo, zeros})
        {
            SCOPED_TRACE(path);
            DataSet ds(0);
            ds.FileDati = path;
            ds.EstensioneDati = extension.substr(1);
            ScriptedPrompts prompts;
            EXPECT_EQ(CaricaFileDati(ds, "", prompts).Status, LoadStatus::Failed);
            EXPECT_EQ(ds.InfoSBPanel1.rfind("Error Loading " + path + ": ", 0), 0u)
                << ds.InfoSBPanel1;
            EXPECT_NE(ds.InfoSBPanel1.find("not a regular file"), std::string::npos)
                << ds.InfoSBPanel1;
            EXPECT_EQ(ds.NumMisure, 0);
        }
    }
}

// A file cut inside its last data line is refused with the line, not read as zeros.
TEST(FormatRecognitionTest, LastDataLineCutShortIsRefusedWithItsLine)
{
    // The 13 fields needed match what ErsLine writes in the ERS tests: seven readings, two zeros
    // and four electrode numbers.
    const struct
    {
        const char* fixture;
        const char* reason;
    } cases[] = {
        {"ers/cut_last_data_line.ers", "line 14 holds 11 fields, 13 needed"},
        {"amp/cut_last_data_line.amp", "line 13 holds 8 fields, 10 needed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        DataSet ds(0);
        ds.FileDati = test::FixturePath(c.fixture).string();
        ScriptedPrompts prompts;
        ASSERT_EQ(LeggiFile(ds, prompts).Status, LoadStatus::Failed);
        EXPECT_EQ(ds.InfoSBPanel1, "Error Loading " + ds.FileDati + ": " + c.reason);
        EXPECT_EQ(ds.NumMisure, 0);
    }
}

// A Res2DInv-style dipole-dipole line of `count` data, `lines` of them written out.
std::string DipoleDipoleDat(int count, int lines)
{
    std::string text = "long line\n1.0\n3\n" + std::to_string(count) + "\n0\n0\n";
    for (int i = 0; i < lines; ++i)
    {
        // Positions run from 0 to 199 and the third value steps from 1 to 6 after each 200 lines:
        // i = 450 gives "50.0 1.0 3.0 100.0". From i = 1200 the lines repeat, so a long file holds
        // duplicates, and the test that loads 32767 of them relies on their being counted
        // separately.
        text +=
            std::to_string(i % 200) + ".0 1.0 " + std::to_string(1 + i / 200 % 6) + ".0 100.0\n";
    }
    return text + "0\n0\n0\n0\n";
}

TEST(FormatRecognitionTest, ATextFileOfMoreDataThanADataSetTakesIsRefused)
{
    // A data set holds at most 32767 data, as an instrument's binary file does: a text file
    // counting more is refused before its data are read (6.2 million took 1.5 GB).
    TempFolder folder;
    // The same data set serves the three loads in order: the refused file must leave it empty, the
    // second fills it to the limit, and the third tries to add one more.
    DataSet ds(0);
    ScriptedPrompts prompts;
    EXPECT_EQ(LoadFile(ds, folder.Write("long.dat", DipoleDipoleDat(32768, 32768)), prompts).Status,
              LoadStatus::Failed);
    EXPECT_NE(
        ds.InfoSBPanel1.find("a count of 32768 data, more than the 32767 a data set can take"),
        std::string::npos)
        << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 0);
    // The most itself is read; a file that would bring the data set beyond it, joined to it,
    // is refused, and the data set keeps what it held.
    EXPECT_EQ(LoadFile(ds, folder.Write("most.dat", DipoleDipoleDat(32767, 32767)), prompts).Status,
              LoadStatus::Loaded);
    EXPECT_EQ(ds.NumMisure, 32767);
    // LeggiFile adds to what the data set holds, so a single datum makes 32767 + 1 = 32768.
    EXPECT_EQ(LoadFile(ds, folder.Write("one.dat", DipoleDipoleDat(1, 1)), prompts).Status,
              LoadStatus::Failed);
    EXPECT_NE(
        ds.InfoSBPanel1.find("the data set would hold 32768 data, more than the 32767 it can take"),
        std::string::npos)
        << ds.InfoSBPanel1;
    EXPECT_EQ(ds.NumMisure, 32767);
}

TEST(FormatRecognitionTest, AWatchedReadAskedToStopStopsPastEveryReaderAndChangesNothing)
{
    RESIVO_REQUIRE_SAMPLES();
    TempFolder folder;
    const std::string files[] = {
        folder.Write("line.dat", DipoleDipoleDat(500, 500)),
        (test::SamplesFolder() / "supersting-stg/resipy-parser/sting_2D_noIP.stg").string(),
        (test::SamplesFolder() / "syscal-bin/reda-07_tdip-data_syscal_ip/data_normal.bin").string(),
    };
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        // The read runs as it would unwatched until the stop is asked for.
        DataSet ds(0);
        ScriptedPrompts prompts;
        ReadWatch watch;
        // Puts the watch in force for reads until the end of this pass of the loop. It is declared
        // after the watch and so destroyed before it.
        const WatchedReads watched(watch);
        // Meant for the Syscal binary file, whose read asks for the spacing.
        prompts.AnswerInput("1");
        ASSERT_EQ(LoadFile(ds, file, prompts).Status, LoadStatus::Loaded) << ds.InfoSBPanel1;
        const std::int32_t held = ds.NumMisure;
        watch.RequestStop();
        // A stop comes out as an exception, not as a LoadStatus, so callers of LeggiFile have to
        // catch it. The second read would otherwise have added its data to the first.
        EXPECT_THROW(LoadFile(ds, file, prompts), ReadStopped);
        EXPECT_EQ(ds.NumMisure, held);
    }
    // Unwatched, a read looks at no request.
    ReadWatch asked;
    // The request is made on a watch that no WatchedReads has put in force, so the read below
    // completes.
    asked.RequestStop();
    DataSet ds(0);
    ScriptedPrompts prompts;
    EXPECT_EQ(LoadFile(ds, files[0], prompts).Status, LoadStatus::Loaded);
}

} // namespace
} // namespace resivo
