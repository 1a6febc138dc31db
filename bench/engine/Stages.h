#pragma once

#include "engine/EngineOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace resivo::bench
{

enum class Stage
{
    Forward,   ///< one forward calculation of the start model
    Jacobian,  ///< one forward calculation with the Jacobian
    Iteration, ///< the first inversion iteration: Jacobian, J'WJ, Occam search, update
    Inversion, ///< a whole inversion through the engine's run driver
    Normal,    ///< J'WJ alone, after a forward calculation with the Jacobian
};

/// How a child runs its stage beside the path of its options.
struct StageOptions
{
    /// The fast path with the baseline J'WJ kernel kept in the bench (stage "iteration 1").
    bool landed = false;
    /// Stage "normal": also compare J'WJ with the plain triple loop, bit for bit.
    bool checkNormal = false;
    /// Stage "normal": times each kernel this many times, in turns, and keeps the shortest.
    int repeats = 1;
};

const std::vector<Stage>& AllStages();
std::string StageName(Stage stage);
/// The stage of a name given by StageName; false for none.
bool StageOfName(std::string_view name, Stage& stage);

/// Runs one stage of the inversion file at `ctl` on the path and threads of `options`, and
/// writes its results and times (names "time.<part>", in seconds) to `out`. Stage "normal"
/// times the engine's J'WJ ("time.normal") and the baseline kernel ("time.normal.landed") in
/// the same process and writes how many entries of the two differ ("normal.landed.differ")
/// and, when asked, how many differ from the plain loop ("normal.plain.differ"). Returns the
/// child's exit status: 0 when the stage ran and its results were written.
int RunStage(const std::string& ctl, Stage stage, const EngineOptions& options,
             const StageOptions& extra, const std::string& out);

} // namespace resivo::bench
