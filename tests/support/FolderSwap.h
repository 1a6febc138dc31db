#pragma once

#include "common/FileSave.h"

#include <cstdio>
#include <string>

#include <fcntl.h>

namespace resivo::test
{

/// While it lives, the first step of the saves (see SetSaveStepCall) swaps the folder
/// `<folder>/out` with the link `<folder>/link` beside it, as another user does in a shared
/// folder between a save's check and its write; Steps() counts the steps of the saves.
class SwapAtTheFirstSaveStep
{
public:
    explicit SwapAtTheFirstSaveStep(std::string folder)
    {
        Folder() = std::move(folder);
        Count() = 0;
        SetSaveStepCall(Step);
    }
    ~SwapAtTheFirstSaveStep()
    {
        SetSaveStepCall(nullptr);
        Folder().clear();
    }
    SwapAtTheFirstSaveStep(const SwapAtTheFirstSaveStep&) = delete;
    SwapAtTheFirstSaveStep& operator=(const SwapAtTheFirstSaveStep&) = delete;

    int Steps() const { return Count(); }

private:
    static std::string& Folder()
    {
        static std::string folder;
        return folder;
    }
    static int& Count()
    {
        static int count = 0;
        return count;
    }
    static void Step(const std::string&)
    {
        if (Count()++ == 0)
        {
            ::renameat2(AT_FDCWD, (Folder() + "/out").c_str(), AT_FDCWD,
                        (Folder() + "/link").c_str(), RENAME_EXCHANGE);
        }
    }
};

} // namespace resivo::test
