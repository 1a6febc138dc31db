#pragma once

#include "import/ReaderClass.h"
#include "platform/Prompts.h"

namespace resivo
{

/// Reader class of PASI files (first line "METHODE=..."): lines 1 to 3 are headers, the data
/// run from line 4 to the line before the last non-empty one (that last line is a trailer and
/// is not read). Line ends are CR LF, or LF in a file without any CR LF. The spacing is asked
/// of the user ("Insert value" / "Set Average step", default the second line from its 7th
/// character); an empty answer or Cancel leaves it 0.
class FilePASI : public ReaderClass
{
public:
    /// The prompts ask the spacing; they must outlive the reader.
    explicit FilePASI(Prompts& prompts) : ReaderClass(0.0f), prompts_(prompts) {}

    /// Fields 1..4 are A, B, M, N; V = field 6 x 1000, I = field 7 x 1000, Q = |field 10 +
    /// field 11|. A data line of fewer than four fields is refused with the error naming it.
    void ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                  PosizioniElettrodi& posizioniElettrodi) override;

    /// The text typed at the spacing question ("" for Cancel or an empty answer).
    const std::string& StepAnswer() const { return stepAnswer_; }

private:
    Prompts& prompts_;
    std::string stepAnswer_;
};

} // namespace resivo
