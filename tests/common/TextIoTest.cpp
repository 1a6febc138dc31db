/*
 * Text output and input are tested from single print lines up to whole files: column zones, line
 * ends, encoding, replacement on commit, and readers that split text into lines or items. The
 * writer tests check the result by reading the raw bytes back with ReadFileBytes, so line ends and
 * encoded characters are compared exactly. The reader tests work on text in memory, and the order
 * of their calls matters, because each read starts where the one before it stopped.
 */
#include "common/Encoding.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/TextInput.h"
#include "common/TextWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace resivo
{
namespace
{

// Each call within one process returns the same folder, so tests that write must use different
// file names. The process id keeps test programs running at the same time apart.
std::string TempFolder()
{
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ("resivo_common_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

TEST(PrintLineTest, ZoneStepsToTheNextFourteenColumnZone)
{
    // Zones start at columns 0, 14, 28 and so on. After 13 characters one blank is enough, but a
    // line that already stands at a zone start moves on by a whole zone, here from 14 to 28.
    EXPECT_EQ(PrintLine().Text(std::string(13, 'x')).Zone().Str(), std::string(13, 'x') + " ");
    EXPECT_EQ(PrintLine().Text(std::string(14, 'x')).Zone().Str(),
              std::string(14, 'x') + std::string(14, ' '));
    EXPECT_EQ(PrintLine().Zone().Str(), std::string(14, ' '));
    EXPECT_EQ(PrintLine().Number(61).Zone().Number(14).Str(),
              " 61 " + std::string(10, ' ') + " 14 ");
    // The result-file header: text, zone, TAB, zone, a pattern-formatted number.
    const PrintLine header = PrintLine()
                                 .Text(" coeff. alfa ")
                                 .Zone()
                                 .Text("\t")
                                 .Zone()
                                 .Text(FormatPattern(0.5, "#####.####"));
    // The text is 13 columns wide, so the first zone adds one blank. The tab counts as a single
    // column and ends at 15, which leaves 13 blanks up to 28.
    EXPECT_EQ(header.Str(), " coeff. alfa  \t" + std::string(13, ' ') + ".5");
    // Columns count characters: "°" is one column, two bytes.
    EXPECT_EQ(PrintLine().Text("°").Column(), 2u);
}

TEST(TextFileWriterTest, WritesCrLfAndWindows1252)
{
    const std::string path = TempFolder() + "/lines.txt";
    {
        TextFileWriter out(path);
        // The two characters of "N°" take 12 blanks to reach column 14. Counting its three UTF-8
        // bytes would give only 11.
        out.WriteLine(PrintLine().Text("N°").Zone().Number(1.5f));
        // Write leaves the line open, and the empty WriteLine after it adds just the line end.
        out.Write("end");
        out.WriteLine();
        out.Commit();
    }
    const std::string bytes = ReadFileBytes(path);
    EXPECT_EQ(bytes, std::string("N\xB0") + std::string(12, ' ') + " 1.5 \r\nend\r\n");

    // Asked for, UTF-8 text goes out as it stands.
    {
        TextFileWriter out(path, TextFileWriter::Mode::Replace, TextFileWriter::Encoding::Utf8);
        out.WriteLine("N°é");
        out.Commit();
    }
    EXPECT_EQ(ReadFileBytes(path), "N°é\r\n");
}

TEST(TextFileWriterTest, ReplaceKeepsTheOldFileUntilCommitted)
{
    const std::string path = TempFolder() + "/replace.txt";
    WriteFileReplacing(path, "old\r\n");
    {
        // The inner block destroys the writer before the file is read, so the check sees what
        // remains after an abandoned write.
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        out.WriteLine("new");
        // Abandoned without Commit, as when a later step fails.
    }
    EXPECT_EQ(ReadFileBytes(path), "old\r\n");
    {
        TextFileWriter out(path, TextFileWriter::Mode::Replace);
        out.WriteLine("new");
        out.Commit();
    }
    EXPECT_EQ(ReadFileBytes(path), "new\r\n");

    WriteFileReplacing(path, "bytes");
    EXPECT_EQ(ReadFileBytes(path), "bytes");
    EXPECT_THROW(WriteFileReplacing(TempFolder() + "/no/such/folder/x.bin", "x"), RuntimeError);
}

TEST(TextFileWriterTest, UnopenableFileNamesIt)
{
    const std::string path = TempFolder() + "/missing/x.txt";
    try
    {
        // The constructor itself must throw, so a caller learns of a bad path before writing
        // anything.
        TextFileWriter out(path);
        FAIL();
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
        EXPECT_EQ(e.FileName(), path);
    }
    EXPECT_THROW(ReadFileBytes(path), RuntimeError);
    // A folder opens but cannot be read: the same typed error.
    EXPECT_THROW(ReadFileBytes(TempFolder()), RuntimeError);
}

TEST(ReadFileBytesTest, FolderAndFileBeyondTheLimitGiveTheCannotOpenErrorWithTheReason)
{
    const std::string path = TempFolder() + "/five.bin";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path, std::ios::binary) << "12345";
    const struct
    {
        std::string path;
        // The folder row passes the general limit, so its size can't be the reason for the
        // refusal.
        std::uintmax_t mostBytes;
        std::string reason;
    } cases[] = {
        {TempFolder(), kLargestFileRead, std::strerror(EISDIR)},
        {path, 4, "the file holds 5 bytes, more than the 4 that can be read"},
    };
    for (const auto& c : cases)
    {
        try
        {
            (void)ReadFileBytes(c.path, c.mostBytes);
            ADD_FAILURE() << c.path;
        }
        catch (const RuntimeError& e)
        {
            EXPECT_EQ(e.Kind(), ErrorKind::CannotOpen);
            EXPECT_EQ(e.FileName(), c.path);
            EXPECT_EQ(e.Description(), c.reason);
        }
    }
    // The limit is inclusive: five bytes may be read with a limit of 5, while 4 was refused above.
    EXPECT_EQ(ReadFileBytes(path, 5), "12345");
}

TEST(Encoding, EveryByteDecodesAndRoundTrips)
{
    EXPECT_EQ(DecodeWindows1252("\xB0"), "°");
    EXPECT_EQ(DecodeWindows1252("\x80"), "€");
    std::string all;
    // The counter is an int because a char could not reach 256 to end the loop.
    for (int b = 0; b < 256; ++b)
    {
        all += static_cast<char>(b);
    }
    const std::string decoded = DecodeWindows1252(all);
    // Each byte must give exactly one character, even those to which Windows-1252 assigns no
    // printable sign. Otherwise the way back could not restore all 256.
    EXPECT_EQ(CharacterCount(decoded), 256u);
    EXPECT_EQ(EncodeWindows1252(decoded), all);
    // A character that the code page lacks becomes a question mark, and so does a byte that is not
    // valid UTF-8.
    EXPECT_EQ(EncodeWindows1252("Ω"), "?");
    EXPECT_EQ(EncodeWindows1252("\xFF"), "?");
}

TEST(SplitTextTest, KeepsTheEmptyLastPiece)
{
    // Two separators make three pieces, the last one empty. The separator is matched as a whole,
    // so the lone line feed in the next case does not split.
    EXPECT_EQ(SplitText("a\r\nb\r\n", "\r\n"), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(SplitText("a\nb", "\r\n"), (std::vector<std::string>{"a\nb"}));
    EXPECT_EQ(SplitText("", "\r\n"), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitText("a;;b", ";"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(LineReaderTest, EndsLinesAtCrLfLfOrCr)
{
    // CR LF counts as one line end, not two. A line end at the close of the text starts no further
    // line, unlike in SplitText, and empty text has no lines at all. The explicit length of 3
    // keeps the NUL inside the string.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\rb\r\n", {"a", "b"}},
        {"\n\nx", {"", "", "x"}},
        {"", {}},
        {std::string("n\0l", 3), {std::string("n\0l", 3)}},
    };
    for (const auto& [text, expected] : cases)
    {
        LineReader reader(text);
        std::vector<std::string> lines;
        std::string line;
        while (reader.Next(line))
        {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, expected);
    }
}

TEST(ListReaderTest, ReadsItemsAcrossSeparatorsAndLines)
{
    // The quotes protect the comma in "x, y", and blanks around a separator do not become part of
    // an item.
    ListReader in("1, 2 ,3\r\n\"x, y\",4", "list.txt");
    EXPECT_EQ(in.ReadNumber(), 1);
    EXPECT_EQ(in.ReadNumber(), 2);
    EXPECT_EQ(in.ReadNumber(), 3);
    EXPECT_EQ(in.ReadText(), "x, y");
    EXPECT_EQ(in.ReadNumber(), 4);
    EXPECT_TRUE(in.AtEnd());
    try
    {
        in.ReadNumber();
        FAIL() << "read past the end";
    }
    catch (const RuntimeError& e)
    {
        EXPECT_EQ(e.Kind(), ErrorKind::InputPastEndOfFile);
        EXPECT_EQ(e.FileName(), "list.txt");
        // The message gives the line on which the text ran out, so a user can find the incomplete
        // list.
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

TEST(ListReaderTest, EmptyFieldsBlankRunsAndWholeLines)
{
    ListReader in("1,,3\n  7   8\n\n\n  9\ntitle, with comma\n  a b ,c\n\nlast");
    EXPECT_EQ(in.ReadNumber(), 1);
    // Nothing stands between the two commas, and such an empty field reads as 0 and still counts
    // as an item.
    EXPECT_EQ(in.ReadNumber(), 0);
    EXPECT_EQ(in.ReadNumber(), 3);
    EXPECT_EQ(in.ReadNumber(), 7);
    EXPECT_EQ(in.ReadNumber(), 8);
    EXPECT_EQ(in.ReadNumber(), 9); // a number continues past empty lines
    EXPECT_EQ(in.Line(), 6);
    EXPECT_EQ(in.ReadLine(), "title, with comma");
    // Blanks around a text item are dropped, but the one inside it stays.
    EXPECT_EQ(in.ReadText(), "a b");
    EXPECT_EQ(in.ReadText(), "c");
    EXPECT_EQ(in.ReadText(), ""); // an empty line is one empty text item
    // This passes over "last", after which both kinds of read must fail.
    in.SkipItem();
    EXPECT_THROW(in.ReadText(), RuntimeError);
    EXPECT_THROW(in.ReadLine(), RuntimeError);
}

TEST(ListReaderTest, SkipRestOfItemLinePassesOnlyWhatTheLastItemLeft)
{
    struct Case
    {
        const char* text;
        int numbers;      // numbers read before the skip
        int itemLine;     // line on which the last of them began
        const char* next; // the whole line read after the skip
    };
    // Reading a number may or may not have passed its line end, and the skip must tell these cases
    // apart. If it always dropped a line, the first row would lose "next"; if it never did, the
    // third would return "4 5".
    const std::vector<Case> cases = {
        {"1 2 3\r\nnext\r\n", 3, 1, "next"},    // the number's line end is already passed
        {"1 2 3 \r\nnext", 3, 1, "next"},       // trailing blanks too
        {"1 2 3 4 5\r\nnext", 3, 1, "next"},    // the unread numbers are passed over
        {"1 2 3 ,\r\nnext", 3, 1, "next"},      // a comma ends the item, not the line
        {"1\r\n\r\n2 3\r\nnext", 3, 3, "next"}, // the item line is where the number stood
        {"1 2 3\r\n\r\nnext", 3, 1, ""},        // an empty line after it is not passed
    };
    for (const Case& c : cases)
    {
        ListReader in(c.text);
        for (int k = 0; k < c.numbers; ++k)
        {
            in.ReadNumber();
        }
        // ItemLine is checked before the skip, which relies on knowing where the last item began
        // and not where the reader now stands.
        EXPECT_EQ(in.ItemLine(), c.itemLine) << c.text;
        in.SkipRestOfItemLine();
        EXPECT_EQ(in.ReadLine(), c.next) << c.text;
    }
    ListReader last("7 8");
    last.ReadNumber();
    last.ReadNumber();
    last.SkipRestOfItemLine(); // nothing left: no error
    EXPECT_TRUE(last.AtEnd());
    // Text items follow a different rule from numbers: the empty second line is an item of its own
    // and sets ItemLine to 2. ReadLine updates ItemLine as well.
    ListReader text("a, b\r\n\r\nc");
    EXPECT_EQ(text.ReadText(), "a");
    EXPECT_EQ(text.ReadText(), "b");
    EXPECT_EQ(text.ItemLine(), 1);
    EXPECT_EQ(text.ReadText(), "");
    EXPECT_EQ(text.ItemLine(), 2);
    EXPECT_EQ(text.ReadLine(), "c");
    EXPECT_EQ(text.ItemLine(), 3);
}

} // namespace
} // namespace resivo
