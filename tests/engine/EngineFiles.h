#pragma once

#include "engine/ControlFile.h"
#include "engine/Forward.h"
#include "engine/Mesh.h"
#include "engine/Parameters.h"
#include "engine/RunState.h"
#include "engine/RunTables.h"
#include "engine/Sensitivities.h"
#include "engine/support/ControlFileGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace resivo::test
{

/// A path in this test program's own scratch folder.
inline std::string ScratchPath(const std::string& name)
{
    const auto folder = std::filesystem::path(::testing::TempDir()) /
                        ("resivo_engine_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

/// The number of threads of this process.
inline std::size_t ThreadsOfProcess()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/task"))
    {
        ++count;
    }
    return count;
}

/// The number of threads of this process before a test starts threads of its own, once the
/// count has held still for a little while. The first time, a thread is started and joined:
/// a sanitizer starts a helper thread of its own beside the first thread a process makes.
inline std::size_t ThreadsOfProcessAtRest()
{
    static const bool started = []
    {
        std::thread([] {}).join();
        return true;
    }();
    (void)started;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t count = ThreadsOfProcess();
    int still = 0;
    while (still < 20 && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const std::size_t now = ThreadsOfProcess();
        still = now == count ? still + 1 : 0;
        count = now;
    }
    return count;
}

/// The number of threads of this process once it has settled on `expected`, or after a
/// generous time. A joined thread can still be listed for a moment after its join returns,
/// since the kernel removes it from the task list after waking the joiner.
inline std::size_t ThreadsOfProcessSettledAt(std::size_t expected)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::size_t count = ThreadsOfProcess();
    while (count != expected && std::chrono::steady_clock::now() < until)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadsOfProcess();
    }
    return count;
}

/// Writes the lines as a control file and reads it into a fresh run state.
inline RunState ReadLines(const std::vector<std::string>& lines, const std::string& name)
{
    const std::string path = ScratchPath(name);
    WriteControlLines(path, lines);
    RunState s;
    LeggiCTL(s, path);
    return s;
}

/// Writes the described control file and reads it into a fresh run state.
inline RunState ReadDescription(const ControlDescription& d, const std::string& name)
{
    return ReadLines(ControlFileLines(d), name);
}

/// The run state of the described inversion file as the driver has it before its first
/// iteration: read, meshed, divided into blocks, with the wavenumbers and every work array
/// (the data are left as read).
inline RunState PreparedInversion(const ControlDescription& d, const std::string& name)
{
    RunState s = ReadDescription(d, name);
    CreaMaglia(s);
    CalcolaPassoMinimo(s);
    CreaParametri(s);
    ImpostaNumeriOnda(s);
    AllocateForwardArrays(s);
    AllocateInversionArrays(s);
    return s;
}

/// A copy of the state a run left, with the responses of its final models (RispostaCalcolata,
/// and RispostaIP after a chargeability stage) from a forward calculation of their own.
inline RunState FinalModelResponses(const RunState& s)
{
    RunState again = s;
    AllocateForwardArrays(again);
    const bool chargeability = s.IterazioniIP > 0;
    if (chargeability)
    {
        std::copy(s.Caricabilita.begin(), s.Caricabilita.end(), again.CaricabilitaIniziale.begin());
    }
    again.FlagSensibilita = 0;
    again.FlagRispostaIP = chargeability ? 1 : 0;
    CalcoloDiretto(again);
    return again;
}

} // namespace resivo::test
