/*
 * Answers file dialogs from a queue of prepared results, and turns filter patterns into case-aware
 * glob lists. Choose and Cancel queue answers that Show hands out oldest first, recording each
 * request even when no answer is left.
 */
#include "platform/FileDialog.h"

#include "common/Fields.h"

#include <algorithm>

namespace resivo
{

void ScriptedFileDialog::Choose(std::vector<std::string> paths, int filterIndex)
{
    FileDialogResult r;
    r.Accepted = true;
    r.Paths = std::move(paths);
    r.FilterIndex = filterIndex;
    answers_.push_back(std::move(r));
}

void ScriptedFileDialog::Cancel()
{
    // A default result has Accepted false, which is what a cancelled dialog returns.
    answers_.emplace_back();
}

FileDialogResult ScriptedFileDialog::Show(const FileDialogRequest& request)
{
    requests_.push_back(request);
    if (answers_.empty())
    {
        return {};
    }
    FileDialogResult r = std::move(answers_.front());
    answers_.pop_front();
    return r;
}

std::vector<std::string> DialogGlobPatterns(const std::string& pattern)
{
    std::vector<std::string> out;
    auto add = [&out](const std::string& p)
    {
        // Drops repeats but keeps first-seen order: "*.BIN" equals its upper-case form, so it
        // yields two patterns, while "*.Bin" yields three.
        if (std::find(out.begin(), out.end(), p) == out.end())
        {
            out.push_back(p);
        }
    };
    std::string piece;
    auto flush = [&]()
    {
        if (piece.empty())
        {
            return;
        }
        if (piece == "*.*" || piece == "*")
        {
            add("*");
        }
        else
        {
            add(piece);
            add(AsciiLower(piece));
            add(AsciiUpper(piece));
        }
        piece.clear();
    };
    for (char c : pattern)
    {
        if (c == ';' || c == ' ' || c == '\t')
        {
            flush();
        }
        else
        {
            piece += c;
        }
    }
    // The last piece has no separator after it.
    flush();
    if (out.empty())
    {
        out.push_back("*");
    }
    return out;
}

} // namespace resivo
