/*
 * Pins the text format of Resivo.cnf, the reading of odd or damaged files, and the choice of the
 * file to use. SalvaConfigurazione writes a file, ConfigurationLines gives the content as lines,
 * and ReadConfigurationText fills settings and strips in line order up to the first failure. Lines
 * count from 0: filter limits on 0 to 11, inversion values from 12, contour text on 34, RGB pairs
 * on 35 to 37, scale on 38, units on 39 to 42, then one line of four colours per column.
 */
#include "shell/Configurazione.h"

#include "common/Error.h"
#include "common/TextInput.h"
#include "shell/ConfigTestSupport.h"
#include "support/Samples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace resivo
{
namespace
{

namespace fs = std::filesystem;
using test::TempFolder;
using test::WriteBytes;

// The last line gets an end too, so splitting the result at the line ends gives one more piece
// than there are lines, and that piece is empty.
std::string Join(const std::vector<std::string>& lines, const char* end = "\r\n")
{
    std::string text;
    for (const std::string& line : lines)
    {
        text += line + end;
    }
    return text;
}

// What a user had before pressing "Reset Defaults": odd settings, the pair (40, 128) for
// red, a contour text and scale 3.
SharedSettings BeforeReset()
{
    SharedSettings s = test::SampleSettings();
    s.LimitiFiltro.VMax = 1;
    s.DefaultInversione.ErrRho = 3;
    s.UnitaGrandezze[0] = {"x", "y"};
    return s;
}

TEST(ConfigurazioneTest, ResetDefaultsAndSaveWritesTheReferenceBytes)
{
    TempFolder folder("cnf_save");
    SharedSettings settings = BeforeReset();
    ImpostaUnitaDefault(settings);
    const ColourStrips strips = BuiltInStrips();
    const std::string path = folder.File("resivo/Resivo.cnf");
    SalvaConfigurazione(path, settings, strips);

    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes, ReadFileBytes(test::FixturePath("config/reset_defaults.cnf").string()));

    const std::vector<std::string> pieces = SplitText(bytes, "\r\n");
    // A fatal check, because the lines below index up to piece 299 and would run past the end of a
    // shorter list.
    ASSERT_EQ(pieces.size(), 300u) << "299 lines, each ended by CR LF";
    EXPECT_EQ(pieces[299], "");
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    EXPECT_EQ(pieces[0], " 0 ");
    EXPECT_EQ(pieces[1], " 10000 ");
    EXPECT_EQ(pieces[11], " 1000000 ");
    EXPECT_EQ(pieces[12], " 0 ");
    EXPECT_EQ(pieces[16], "-100 ");
    EXPECT_EQ(pieces[31], " .01 ");
    // "Err. IP", then the chargeability floor in mV/V.
    EXPECT_EQ(pieces[32], " .05 ; 1 ");
    EXPECT_EQ(pieces[34], "10 ; 20 ; 50");
    // Each pair is laid out in zones of 14 characters: the first number with its two blanks takes
    // 4, 3 or 5 of them, and 10, 11 or 9 blanks fill up the rest.
    EXPECT_EQ(pieces[35], " 40 " + std::string(10, ' ') + " 128 ");
    EXPECT_EQ(pieces[36], " 0 " + std::string(11, ' ') + " 255 ");
    EXPECT_EQ(pieces[37], " 200 " + std::string(9, ' ') + " 50 ");
    EXPECT_EQ(pieces[38], " 3 ");
    EXPECT_EQ(pieces[39], "[Resistivity] ; [Ohm*m]");
    EXPECT_EQ(pieces[42], "[Par.] ; [a.u.]");
    // Colour 1 of the four built-in strips, in zones of 14 columns.
    const std::string zoneGap(4, ' ');
    EXPECT_EQ(pieces[43], " 16646264 " + zoneGap + " 16711804 " + zoneGap + " 12189883 " + zoneGap +
                              " 12994319 ");
}

TEST(ConfigurazioneTest, SaveAgainGivesTheSameBytesAndReadingBackTheSameState)
{
    TempFolder folder("cnf_roundtrip");
    const SharedSettings saved = test::SampleSettings();
    const ColourStrips strips = test::PatternStrips();
    const std::string first = folder.File("first.cnf");
    SalvaConfigurazione(first, saved, strips);

    SharedSettings read;
    ColourStrips readStrips = BuiltInStrips();
    // The folder is passed with its trailing slash because the file name is simply appended to it.
    // Finding no file is not an error: the call returns and leaves the settings as they were.
    LeggiConfigurazione(LocateConfiguration(folder.Path().string() + "/", ""), read, readStrips);
    // Nothing is read from the program folder: its file is "Resivo.cnf", not "first.cnf".
    test::ExpectSameSettings(read, SharedSettings{});

    LeggiConfigurazione({first, ""}, read, readStrips);
    test::ExpectSameSettings(read, saved);
    EXPECT_EQ(readStrips, strips);

    const std::string second = folder.File("second.cnf");
    // Saving what was read and comparing bytes shows that the text form is stable: a number that
    // came back slightly changed could be written differently here.
    SalvaConfigurazione(second, read, readStrips);
    EXPECT_EQ(ReadFileBytes(second), ReadFileBytes(first));
    // The texts went out in Windows-1252.
    EXPECT_NE(ReadFileBytes(first).find("[\xB0"
                                        "C]"),
              std::string::npos);
}

// Reading cases on a file saved from the defaults, with one line replaced or the file cut.
class ConfigurazioneReadTest : public ::testing::Test
{
protected:
    ConfigurazioneReadTest()
    {
        SharedSettings defaults;
        ImpostaUnitaDefault(defaults);
        defaults.TestoContour = "contour";
        defaults.ValoriScalaRGB = {1, 2, 3, 4, 5, 6};
        defaults.ScalaColoriCorrente = 2;
        lines_ = ConfigurationLines(defaults, test::PatternStrips());
    }

    /// Reads the text into settings that start as the program starts (all 0) and strips that
    /// start black.
    void Read(const std::string& text)
    {
        // Both targets are made new for each read, so a value left by an earlier case cannot pass
        // for one read now.
        settings_ = SharedSettings{};
        strips_ = ColourStrips{};
        ReadConfigurationText(text, settings_, strips_);
    }

    // Tests edit these lines in place. GoogleTest builds a new fixture for each test, so edits do
    // not reach other tests, but within one test a changed line stays changed until it is set
    // again.
    std::vector<std::string> lines_;
    SharedSettings settings_;
    ColourStrips strips_;
};

TEST_F(ConfigurazioneReadTest, IntegersRoundHalfToEvenAndFlagsAreAnyNonZero)
{
    // 1.5 and 2.5 both give 2 while 3.5 gives 4, which rules out plain rounding up. Text that is
    // no number, or an empty line, counts as 0 and does not stop the reading.
    const struct
    {
        const char* Text;
        std::int16_t Cells;
    } cases[] = {{"1.5", 2}, {"2.5", 2}, {"3.5", 4}, {" -2.5 ", -2}, {"abc", 0}, {"", 0}};
    for (const auto& c : cases)
    {
        lines_[13] = c.Text;
        Read(Join(lines_));
        EXPECT_EQ(settings_.DefaultInversione.NCellXSpace, c.Cells) << c.Text;
        EXPECT_EQ(settings_.ScalaColoriCorrente, 2) << "read on past line 13: " << c.Text;
    }

    lines_[12] = "7";
    lines_[26] = "0.4";
    Read(Join(lines_));
    EXPECT_TRUE(settings_.DefaultInversione.UserModel);
    EXPECT_FALSE(settings_.DefaultInversione.Flat);
    // A flag is written as 1 whatever non-zero number it was read from, so the 7 does not return
    // to the file.
    EXPECT_EQ(ConfigurationLines(settings_, strips_)[12], " 1 ");
}

// The "Err. IP" line holds the chargeability floor after a ";"; a file of an earlier version
// has none and keeps the floor of 1 mV/V, as does a floor that cannot weigh a datum.
TEST_F(ConfigurazioneReadTest, TheErrIPLineCarriesTheChargeabilityFloor)
{
    struct Case
    {
        const char* line;
        float errIP;
        float floor;
    };
    // Blanks around the semicolon are optional. With 0, -3 or x as the floor, the error in front
    // of it is still taken and only the floor falls back to 1.
    for (const Case c : {Case{" .05 ", 0.05f, 1.0f}, Case{" .05 ; .7 ", 0.05f, 0.7f},
                         Case{".02;2.5", 0.02f, 2.5f}, Case{" .05 ; 0 ", 0.05f, 1.0f},
                         Case{" .05 ; -3 ", 0.05f, 1.0f}, Case{" .05 ; x ", 0.05f, 1.0f}})
    {
        lines_[32] = c.line;
        Read(Join(lines_));
        EXPECT_FLOAT_EQ(settings_.DefaultInversione.ErrIP, c.errIP) << c.line;
        EXPECT_FLOAT_EQ(settings_.DefaultInversione.ErrIPFloor, c.floor) << c.line;
        // The lines after it are read on.
        EXPECT_EQ(settings_.ScalaColoriCorrente, 2) << c.line;
    }
}

TEST_F(ConfigurazioneReadTest, UnitLinesTakeTheFirstTwoFieldsAtSemicolons)
{
    lines_[39] = "a ; b ; c";
    lines_[40] = "  only a name  ";
    lines_[41] = "; unit";
    Read(Join(lines_));
    EXPECT_EQ(settings_.UnitaGrandezze[0].Nome, "a");
    EXPECT_EQ(settings_.UnitaGrandezze[0].Unita, "b");
    EXPECT_EQ(settings_.UnitaGrandezze[1].Nome, "only a name");
    EXPECT_EQ(settings_.UnitaGrandezze[1].Unita, "");
    EXPECT_EQ(settings_.UnitaGrandezze[2].Nome, "");
    EXPECT_EQ(settings_.UnitaGrandezze[2].Unita, "unit");
    EXPECT_EQ(settings_.UnitaGrandezze[3].Nome, "[Par.]");
}

TEST_F(ConfigurazioneReadTest, RgbLinesFindTheirOwnSeparator)
{
    // One line each for a semicolon, tabs and runs of blanks. The last two begin with their own
    // separator, which must not count as an empty first value: the tab line gives 7 and 9, not 0
    // and 7.
    lines_[35] = "40;128";
    lines_[36] = "\t7\t9";
    lines_[37] = "  10      250   ";
    Read(Join(lines_));
    EXPECT_EQ(settings_.ValoriScalaRGB, (std::array<std::int16_t, 6>{40, 128, 7, 9, 10, 250}));
}

TEST_F(ConfigurazioneReadTest, ColoursAreReadOnlyFromAWholeFile)
{
    // 299 lines, the last one without its CR LF: 299 pieces, settings but no colours.
    std::string text = Join(lines_);
    // Cutting the final CR LF removes no data, only the empty piece after it, so this pins the
    // piece count as the condition for reading colours.
    text.resize(text.size() - 2);
    Read(text);
    EXPECT_EQ(settings_.UnitaGrandezze[3].Unita, "[a.u.]");
    EXPECT_EQ(strips_, ColourStrips{});

    Read(Join(lines_));
    EXPECT_EQ(strips_, test::PatternStrips());

    // A missing colour field paints black; a colour out of range paints black.
    lines_[43] = " 255 ";
    lines_[44] = "-5 ;  16777216 ; 16777215";
    Read(Join(lines_));
    EXPECT_EQ(strips_[0].Column(1), 255);
    EXPECT_EQ(strips_[1].Column(1), 0);
    EXPECT_EQ(strips_[3].Column(1), 0);
    EXPECT_EQ(strips_[0].Column(2), 0);
    EXPECT_EQ(strips_[1].Column(2), 0);
    EXPECT_EQ(strips_[2].Column(2), 16777215);
    EXPECT_EQ(strips_[3].Column(2), 0);
    // Column 3 comes from the next line, so bad colours blacken only their own places and reading
    // goes on.
    EXPECT_EQ(strips_[0].Column(3), test::PatternStrips()[0].Column(3));
}

TEST_F(ConfigurazioneReadTest, ReadingStopsAtTheFirstFailureKeepingWhatItSet)
{
    // 40 lines: lines 0..39 are read, the rest keep their values.
    Read(Join(std::vector<std::string>(lines_.begin(), lines_.begin() + 40)));
    EXPECT_EQ(settings_.LimitiFiltro.KMax, 1000000);
    EXPECT_EQ(settings_.ScalaColoriCorrente, 2);
    EXPECT_EQ(settings_.UnitaGrandezze[0].Nome, "[Resistivity]");
    EXPECT_EQ(settings_.UnitaGrandezze[1].Nome, "");
    EXPECT_EQ(strips_, ColourStrips{});

    // A number too large for a 16-bit field on line 13: only lines 0..12 are set.
    lines_[13] = "40000";
    Read(Join(lines_));
    EXPECT_EQ(settings_.LimitiFiltro.KMin, -1000000);
    EXPECT_EQ(settings_.DefaultInversione.UserModel, false);
    EXPECT_EQ(settings_.DefaultInversione.NCellXSpace, 0);
    EXPECT_EQ(settings_.DefaultInversione.CellsBkgLft, 0);
    EXPECT_EQ(settings_.PuntiPerCella, 0);
    EXPECT_EQ(strips_, ColourStrips{});

    // A colour too large for 32 bits ends the colour block; the columns before keep theirs.
    lines_[13] = " 2 ";
    lines_[45] = " 1E+12 ";
    Read(Join(lines_));
    EXPECT_EQ(strips_[3].Column(2), test::PatternStrips()[3].Column(2));
    // The strips start black and the pattern has red 2 in this column, so 0 means that nothing was
    // painted.
    EXPECT_EQ(strips_[0].Column(3), 0);
    EXPECT_EQ(settings_.ScalaColoriCorrente, 2);
}

TEST_F(ConfigurazioneReadTest, LineFeedFilesAreReadInFull)
{
    Read(Join(lines_, "\n"));
    EXPECT_EQ(settings_.DefaultInversione.ErrRho, 0.01f);
    EXPECT_EQ(settings_.UnitaGrandezze[3].Nome, "[Par.]");
    EXPECT_EQ(strips_, test::PatternStrips());

    // A fixture saved by an editor that ends lines with LF alone.
    TempFolder folder("cnf_lf");
    SharedSettings settings;
    ColourStrips strips;
    LeggiConfigurazione({test::FixturePath("config/lf_line_ends.cnf").string(), ""}, settings,
                        strips);
    EXPECT_EQ(settings.LimitiFiltro.VMax, 10000);
    EXPECT_EQ(settings.ValoriScalaRGB, (std::array<std::int16_t, 6>{40, 128, 0, 255, 200, 50}));
    EXPECT_EQ(settings.UnitaGrandezze[3].Unita, "[a.u.]");
    // The strips started black, so this match shows that the whole colour block was read from the
    // file and not left over.
    EXPECT_EQ(strips, BuiltInStrips());
}

TEST_F(ConfigurazioneReadTest, DamagedFilesNeverCrash)
{
    // The length is given because the data holds zero bytes; built as a plain C string it would
    // end at the first of them.
    const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xff", 18);
    // The cases are no text, a lone line end, binary data, a number too large for a double and one
    // very long line without an end. None has the full number of lines, so the strips must stay
    // black.
    for (const std::string& text : {std::string(), std::string("\r\n"), binary,
                                    std::string("1e999\r\n"), std::string(100000, '9')})
    {
        Read(text);
        EXPECT_EQ(strips_, ColourStrips{});
    }
    Read(binary);
    EXPECT_EQ(settings_.LimitiFiltro.VMin, 0);
}

class ConfigurationLocationTest : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared: the paths need folder_, and files_
    // needs both paths, so this order must be kept.
    TempFolder folder_{"cnf_location"};
    std::string program_ = folder_.File("program") + "/";
    std::string user_ = folder_.File("config/resivo/Resivo.cnf");
    ConfigurationFiles files_ = LocateConfiguration(program_, user_);

    static std::string FileWith(float vmin)
    {
        SharedSettings s;
        s.LimitiFiltro.VMin = vmin;
        return Join(ConfigurationLines(s, ColourStrips{}));
    }
    // Starts from new settings on each call, so 0 means that no value was taken from a file.
    float ReadVMin() const
    {
        SharedSettings s;
        ColourStrips strips;
        LeggiConfigurazione(files_, s, strips);
        return s.LimitiFiltro.VMin;
    }
};

TEST_F(ConfigurationLocationTest, ThePerUserFileWinsOverTheProgramFolders)
{
    EXPECT_EQ(files_.ProgramFile, program_ + "Resivo.cnf");
    EXPECT_FALSE(EsisteFileConfigurazione(files_));
    EXPECT_EQ(ReadVMin(), 0.0f);

    // files_ was built before any file existed and is not rebuilt, so ReadPath and
    // EsisteFileConfigurazione must look at the disk on each call.
    WriteBytes(files_.ProgramFile, FileWith(1));
    EXPECT_TRUE(EsisteFileConfigurazione(files_));
    EXPECT_EQ(files_.ReadPath(), files_.ProgramFile);
    EXPECT_EQ(ReadVMin(), 1.0f);

    // The empty per-user file hides the program folder's file altogether: ReadVMin gives 0, not
    // the 1 stored there.
    WriteBytes(user_, "");
    EXPECT_EQ(files_.ReadPath(), user_) << "an empty file counts as existing";
    EXPECT_EQ(ReadVMin(), 0.0f);
    WriteBytes(user_, FileWith(2));
    EXPECT_EQ(ReadVMin(), 2.0f);

    fs::remove(files_.ProgramFile);
    EXPECT_TRUE(EsisteFileConfigurazione(files_));
    fs::remove(user_);
    // A folder now stands at the exact path of the per-user file, and the program file is already
    // gone, so nothing else can make the check true.
    fs::create_directories(user_);
    EXPECT_FALSE(EsisteFileConfigurazione(files_)) << "a folder is not a file";
}

TEST_F(ConfigurationLocationTest, SaveWritesOnlyThePerUserFileCreatingItsFolder)
{
    // The program folder's file holds 1 and the save writes 3, so a save that touched the wrong
    // file would show in the byte comparisons below.
    WriteBytes(files_.ProgramFile, FileWith(1));
    SharedSettings s;
    s.LimitiFiltro.VMin = 3;
    SalvaConfigurazione(files_.UserFile, s, ColourStrips{});
    EXPECT_EQ(ReadFileBytes(files_.ProgramFile), FileWith(1));
    EXPECT_EQ(ReadFileBytes(user_), FileWith(3));
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(user_).parent_path()),
                            fs::directory_iterator()),
              1)
        << "no temporary file is left";
}

TEST_F(ConfigurationLocationTest, AFailedSaveNamesTheFileAndKeepsTheOldOne)
{
    WriteBytes(user_, FileWith(1));
    // This must follow WriteBytes, which could no longer write the old file once the permissions
    // are taken away.
    test::MakeUnwritable(fs::path(user_).parent_path(), "Resivo.cnf");
    SharedSettings s;
    s.LimitiFiltro.VMin = 3;
    try
    {
        SalvaConfigurazione(user_, s, ColourStrips{});
        FAIL() << "the save should fail";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
        // The error must carry the path the caller asked for, not the name of some temporary file
        // used on the way.
        EXPECT_EQ(e.FileName(), user_);
    }
    EXPECT_EQ(ReadFileBytes(user_), FileWith(1));

    // A per-user folder that cannot be made, and no per-user folder at all.
    WriteBytes(folder_.File("blocked"), "a file, not a folder");
    EXPECT_THROW(SalvaConfigurazione(folder_.File("blocked/resivo/Resivo.cnf"), s, {}),
                 RuntimeError);
    EXPECT_THROW(SalvaConfigurazione("", s, {}), RuntimeError);
}

TEST(UserConfigurationFileTest, FollowsXdgConfigHomeThenHome)
{
    // The environment belongs to the whole process, so the old values are kept for restoring. They
    // are copied into strings because setenv may invalidate what getenv returned, and nullopt
    // keeps an unset variable apart from an empty one.
    const auto saved = [](const char* name)
    {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_CONFIG_HOME");
    const auto home = saved("HOME");

    ::setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(UserConfigurationPath(), "/tmp/xdg/resivo/Resivo.cnf");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME is treated as if it were unset, and the path falls back to
    // .config under HOME.
    EXPECT_EQ(UserConfigurationPath(), "/home/someone/.config/resivo/Resivo.cnf");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserConfigurationPath(), "/home/someone/.config/resivo/Resivo.cnf");
    ::unsetenv("HOME");
    // With neither variable set there is no per-user path, and the result is an empty string
    // rather than an error.
    EXPECT_EQ(UserConfigurationPath(), "");

    for (const auto& [name, value] : {std::pair{"XDG_CONFIG_HOME", xdg}, std::pair{"HOME", home}})
    {
        // Both variables are unset at this point, so one that was unset before the test needs
        // nothing done.
        if (value)
        {
            ::setenv(name, value->c_str(), 1);
        }
    }
}

} // namespace
} // namespace resivo
