#pragma once

#include "import/ReaderClass.h"

namespace resivo
{

/// The table layout shared by the URF and Strativ reader classes: lines cut at CR (at LF in
/// a file without any CR), the spacing on the second line from its 7th character, one
/// quadrupole per line from the fifth line on. Fields 2..5 (blank-separated) are A, B, M, N;
/// V = field 7 x 1000, I = field 8 x 1000, Q = |field 11 + field 12|. Every line in the data
/// range is a datum (a word reads as electrode 0).
class TableReaderClass : public ReaderClass
{
public:
    void ReadFile(TabellaQuadripoli& tabellaQuadripoli, TabellaValori& tabellaValori,
                  PosizioniElettrodi& posizioniElettrodi) override;

protected:
    /// `trailerLast`: the last non-empty line is a trailer and is not read.
    explicit TableReaderClass(bool trailerLast) : ReaderClass(0.0f), trailerLast_(trailerLast) {}

private:
    bool trailerLast_;
};

/// Reader class of URF text exports: the data run to the end of the file; a last line that
/// has no line end after it is read too when it is not blank. The geometry section is read
/// as data like any other line.
class fileURF : public TableReaderClass
{
public:
    fileURF() : TableReaderClass(false) {}
};

/// Reader class of Strativ solver exports: the data run to the line before the last
/// non-empty one.
class fileStrativ : public TableReaderClass
{
public:
    fileStrativ() : TableReaderClass(true) {}
};

} // namespace resivo
