#pragma once

// Window tests that invert a data set: the control file made through the window's command,
// its iteration count cut down, the run started from the inversion bar.
#include "common/TextInput.h"
#include "dataset/ui/ArrayEl.h"
#include "shell/ui/Resy.h"

#include <QCheckBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace resivo::test
{

/// Sets the largest iteration count of a control file's inversion record (its sixth item),
/// and with `ipIterations` that of the chargeability stage (the run line's second item), so
/// that a run stays short.
inline void LimitIterations(const std::filesystem::path& ctl, int iterations, int ipIterations = -1)
{
    std::string text = ReadFileBytes(ctl.string());
    const std::string record = "1 0.00005 5 0.001 11 10 ";
    const std::size_t at = text.find(record);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, record.size(), "1 0.00005 5 0.001 11 " + std::to_string(iterations) + " ");
    if (ipIterations >= 0)
    {
        const std::string run = "\n1 5 0 0";
        const std::size_t line = text.find(run);
        ASSERT_NE(line, std::string::npos);
        text.replace(line, run.size(), "\n1 " + std::to_string(ipIterations) + " 0 0");
    }
    std::ofstream(ctl, std::ios::binary) << text;
}

/// "Make the Control File (.CTL)" on `w` with the panel confirmed, chargeability off.
inline void MakeControlFile(Resy& frame, ArrayEl& w)
{
    QTimer::singleShot(0, &w,
                       [&w]
                       {
                           auto* ip = w.findChild<QCheckBox*>("IPchk");
                           ASSERT_NE(ip, nullptr);
                           ip->setChecked(false);
                           w.Pages().OkCmd->click();
                       });
    frame.MenuAction("CreaCTL")->trigger();
}

/// Inverts the active window's data in process (its control file must exist): "Inversion"
/// then START on the inversion bar. The run ends before this returns.
inline void InvertActiveWindow(Resy& frame)
{
    frame.InvertiDatiInt();
    emit frame.InvSB->PanelClick(2);
}

} // namespace resivo::test
