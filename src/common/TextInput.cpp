/*
 * Loads files as bytes or decoded text, cuts text into pieces and reads it item by item. The
 * string-returning splitters copy what the view-returning ones find, so the cutting rules stand in
 * one place. Both readers hold a view of the text and a position that only moves forward; the list
 * reader also counts lines as it passes their ends, which its error message and the skipping of a
 * line's rest depend on.
 */
#include "common/TextInput.h"

#include "common/Encoding.h"
#include "common/Error.h"
#include "common/NumberText.h"
#include "common/ReadWatch.h"

namespace resivo
{

std::string ReadFileBytes(const std::string& path, std::uintmax_t mostBytes)
{
    InputFile file(path);
    return file.ReadRest(mostBytes);
}

std::string ReadTextFile(const std::string& path)
{
    return DecodeWindows1252(ReadFileBytes(path));
}

namespace
{

/// The pieces as strings, a step of a watched read each.
std::vector<std::string> Strings(const std::vector<std::string_view>& pieces)
{
    std::vector<std::string> strings;
    strings.reserve(pieces.size());
    for (const std::string_view piece : pieces)
    {
        ReadStep();
        strings.emplace_back(piece);
    }
    return strings;
}

} // namespace

std::vector<std::string> SplitText(std::string_view text, std::string_view separator)
{
    return Strings(SplitTextViews(text, separator));
}

std::vector<std::string_view> SplitTextViews(std::string_view text, std::string_view separator)
{
    std::vector<std::string_view> pieces;
    // An empty separator would be found at every start without moving it, and the loop below would
    // not end.
    if (separator.empty())
    {
        pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    while (true)
    {
        const std::size_t p = text.find(separator, start);
        if (p == std::string_view::npos)
        {
            // After a separator at the very end, start equals the text's size, and substr gives
            // the last, empty piece.
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, p - start));
        start = p + separator.size();
        ReadStep();
    }
}

std::vector<std::string> SplitFileLines(std::string_view text)
{
    return Strings(SplitFileLineViews(text));
}

std::vector<std::string_view> SplitFileLineViews(std::string_view text)
{
    // One CR LF anywhere decides for the whole text: "a\nb\r\nc" gives the two lines "a\nb" and
    // "c".
    if (text.find("\r\n") == std::string_view::npos && text.find('\n') != std::string_view::npos)
    {
        return SplitTextViews(text, "\n");
    }
    return SplitTextViews(text, "\r\n");
}

bool LineReader::Next(std::string& line)
{
    if (pos_ >= text_.size())
    {
        return false;
    }
    ReadStep();
    std::size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n')
    {
        ++end;
    }
    line.assign(text_.substr(pos_, end - pos_));
    pos_ = end;
    // CR LF is passed as one end, while two CRs are two: "a\r\rb" gives "a", "" and "b".
    if (pos_ < text_.size() && text_[pos_] == '\r')
    {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n')
        {
            ++pos_;
        }
    }
    else if (pos_ < text_.size() && text_[pos_] == '\n')
    {
        ++pos_;
    }
    ++lineNumber_;
    return true;
}

void ListReader::PastEnd() const
{
    Raise(ErrorKind::InputPastEndOfFile, "reading line " + std::to_string(line_), fileName_);
}

bool ListReader::AtLineEnd() const
{
    return pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n');
}

void ListReader::ConsumeLineEnd()
{
    ReadStep();
    // Raises line_ once per line end, CR LF included, and does nothing at the end of the text, so
    // callers need not test for it.
    if (pos_ < text_.size() && text_[pos_] == '\r')
    {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '\n')
        {
            ++pos_;
        }
        ++line_;
    }
    else if (pos_ < text_.size() && text_[pos_] == '\n')
    {
        ++pos_;
        ++line_;
    }
}

void ListReader::SkipBlanks()
{
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t'))
    {
        ++pos_;
    }
}

void ListReader::ConsumeSeparator()
{
    SkipBlanks();
    // Takes a comma or a line end, not both: after "5 ," the line end stays for the next item,
    // which ReadText then gives as "".
    if (pos_ < text_.size() && text_[pos_] == ',')
    {
        ++pos_;
    }
    else if (AtLineEnd())
    {
        ConsumeLineEnd();
    }
}

std::string ListReader::ReadQuoted()
{
    ++pos_; // opening quote
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != '"')
    {
        // A quoted item may span lines. CR LF is counted once, at its LF; a CR counts only when no
        // LF follows.
        if (text_[pos_] == '\n' ||
            (text_[pos_] == '\r' && (pos_ + 1 >= text_.size() || text_[pos_ + 1] != '\n')))
        {
            ++line_;
        }
        ++pos_;
    }
    std::string value(text_.substr(start, pos_ - start));
    // Without a closing quote the item runs to the end of the text, and no error is raised.
    if (pos_ < text_.size())
    {
        ++pos_; // closing quote
    }
    ConsumeSeparator();
    return value;
}

double ListReader::ReadNumber()
{
    return LeadingNumber(ReadNumberText());
}

std::string ListReader::ReadNumberText()
{
    // A number may lie on a later line: blanks and line ends before it are passed over.
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\r' || text_[pos_] == '\n'))
    {
        if (AtLineEnd())
        {
            ConsumeLineEnd();
        }
        else
        {
            ++pos_;
        }
    }
    if (pos_ >= text_.size())
    {
        PastEnd();
    }
    // Set after the passing over, so it names the line where the item stands, not the one where
    // the search began.
    itemLine_ = line_;
    // In "1,,2" the first item takes its own comma, so the second comma met here is an empty item,
    // and 2 comes next.
    if (text_[pos_] == ',')
    {
        ++pos_;
        return {};
    }
    if (text_[pos_] == '"')
    {
        return ReadQuoted();
    }
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != ',' &&
           !AtLineEnd())
    {
        ++pos_;
    }
    std::string value(text_.substr(start, pos_ - start));
    ConsumeSeparator();
    return value;
}

std::string ListReader::ReadText()
{
    SkipBlanks();
    if (pos_ >= text_.size())
    {
        PastEnd();
    }
    itemLine_ = line_;
    if (AtLineEnd())
    {
        ConsumeLineEnd();
        return {};
    }
    if (text_[pos_] == '"')
    {
        return ReadQuoted();
    }
    const std::size_t start = pos_;
    // Blanks do not end the item here, unlike in ReadNumberText: "two words, 3" gives "two words".
    while (pos_ < text_.size() && text_[pos_] != ',' && !AtLineEnd())
    {
        ++pos_;
    }
    std::size_t end = pos_;
    while (end > start && (text_[end - 1] == ' ' || text_[end - 1] == '\t'))
    {
        --end;
    }
    std::string value(text_.substr(start, end - start));
    if (pos_ < text_.size() && text_[pos_] == ',')
    {
        ++pos_;
    }
    else
    {
        ConsumeLineEnd();
    }
    return value;
}

std::string ListReader::ReadLine()
{
    if (pos_ >= text_.size())
    {
        PastEnd();
    }
    itemLine_ = line_;
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !AtLineEnd())
    {
        ++pos_;
    }
    std::string value(text_.substr(start, pos_ - start));
    ConsumeLineEnd();
    return value;
}

void ListReader::SkipRestOfItemLine()
{
    // An item that ended its line has already raised line_, and skipping then would lose the
    // following line. The AtEnd test keeps ReadLine from raising when the item was the last thing
    // in the text.
    if (line_ == itemLine_ && !AtEnd())
    {
        SkipLine();
    }
}

} // namespace resivo
