#pragma once

#include "common/BoundedArray.h"
#include "dataset/PuntoPseudo.h"
#include "dataset/Records.h"
#include "dataset/RiquadriPS.h"
#include "dataset/StatisticaLivello.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace resivo
{

/// Values of GrandezzaVisualizzata, the quantity a data-set window shows.
inline constexpr std::int16_t kQuantityResistivity = 0;
inline constexpr std::int16_t kQuantityChargeability = 1;
inline constexpr std::int16_t kQuantityNormalisedIP = 2;
inline constexpr std::int16_t kQuantityParameter = 3;
inline constexpr std::int16_t kQuantityConductivity = 4;

/// An upper and a lower value (colour limits, or the range found) of one quantity.
struct UpperLower
{
    float Upper = 0.0f;
    float Lower = 0.0f;
};

/// A least and a greatest value, least first.
struct LeastGreatest
{
    float Least = 0.0f;
    float Greatest = 0.0f;
};

/// The two reference ends of the line: each an electrode number (0 when not named) and two
/// map coordinates.
struct LineEnds
{
    std::int16_t E1 = 0;
    double X1 = 0.0;
    double Y1 = 0.0;
    std::int16_t E2 = 0;
    double X2 = 0.0;
    double Y2 = 0.0;
};

/// Extents of the electrodes PrimoElettrodo..UltimoElettrodo.
struct ElectrodeExtents
{
    LeastGreatest X;
    LeastGreatest Y;
    LeastGreatest Z;
    LeastGreatest ZB;
};

/// Extents of the measurements, and of K of the quadrupoles.
struct MeasurementExtents
{
    LeastGreatest I;
    LeastGreatest V;
    LeastGreatest Rho;
    LeastGreatest Q;
    LeastGreatest M;
    LeastGreatest K;
};

/// Length of the header of a Syscal binary file, in bytes.
inline constexpr std::size_t kSyscalBinHeaderLength = 1030;

/// Raw bytes of one Syscal binary record in the Pro layout, read and written only through
/// import/SyscalBinLayout.h. Empty in a new record, which counts as all zero bytes; at least
/// 280 bytes once read or written, longer when read from a file of 296- or 304-byte records
/// (the bytes past 280 are kept as read and never written).
struct SyscalBinRecPro
{
    std::string Bytes;
};

/// Raw bytes of one record of the standard Syscal binary variant: empty (all zero) or 248.
struct SyscalBinRec
{
    std::string Bytes;
};

/// Where one borehole of cross-hole data stands, kept between reads: its plan position and
/// the highest and lowest electrode elevation met [m].
struct BoreholeReference
{
    float X = 0.0f;
    float Y = 0.0f;
    float ZHighest = 0.0f;
    float ZLowest = 0.0f;
};

/// The electrode markers of the topography strip, the control array EL: element 0 always
/// exists and marks no electrode; the others are loaded one per electrode by the analysis.
struct ElectrodeMarkers
{
    /// Indices of the loaded elements other than 0, each an electrode number.
    std::set<std::int16_t> Loaded;
    /// Tag of element 0: the highest index loaded, as decimal text, or empty.
    std::string Tag;
};

/// One key node of the forward mesh.
struct NodoFMesh
{
    /// Metres from the first electrode of the range, positive to the right.
    float X = 0.0f;
    /// Depth below the highest electrode elevation [m], positive downwards.
    float Z = 0.0f;
    /// Node column and node row of the full grid.
    std::int16_t Colonna = 0;
    std::int16_t Riga = 0;
    /// Electrode on the node, 0 for none.
    std::int16_t Elettrodo = 0;
};

/// The box that stands for one drawn cell of the section, kept so that the cell can be
/// recoloured without placing it again: two opposite corners in the picture's user units and
/// the value whose colour it takes. The sixth value is not set by the section drawing.
struct CellaDisegnata
{
    float X1 = 0.0f;
    float Z1 = 0.0f;
    float X2 = 0.0f;
    float Z2 = 0.0f;
    float Valore = 0.0f;
    float Sesto = 0.0f;
};

/// One user value label over the section picture (an element of rhoc). Fields 4 and 5 of Tag
/// hold its place (x, z) in the picture's user units; Left and Top are where it stands now,
/// in the same units. The window only shows it.
struct EtichettaUtente
{
    std::string Caption;
    std::string Tag;
    float Left = 0.0f;
    float Top = 0.0f;
    bool Visible = false;
    /// Its size as the window shows it, in the picture's user units, both positive.
    float Width = 0.0f;
    float Height = 0.0f;
};

/// Whether a redimension keeps the entries that stay in range or clears every entry.
enum class Contents
{
    Keep,
    Clear,
};

/// The most measurements a data set takes from its files: a binary instrument file holds at
/// most as many records, and a text file is held to the same count, so that no file makes a
/// read or an analysis without end.
inline constexpr std::int32_t kMostMeasurements = 32767;

/// The measurement records as they stood before an edit that can be taken back, with the
/// fingerprint (ContaDati) of the data the edit left.
struct MisureSalvate
{
    Array1<DatiQuadripolo> Quadripoli{0, 0};
    Array1<DatiMisura> Misure{0, 0};
    Array1<SyscalBinRecPro> RecordPro{0, 0};
    Array1<SyscalBinRec> RecordStandard{0, 0};
    std::int32_t NumMisure = 0;
    bool DatiOrdinati = false;
    /// Fingerprint of the measurements right after the edit; the edit is taken back only
    /// while they still match it.
    std::uint64_t ImprontaDopo = 0;
};

/// The records and window state of one data set, with their values at creation. Flags are
/// bool here; they become -1 only where a value is shown or written.
struct DataSet
{
    /// `scalaColoriCorrente` is the configured default colour scale, which ScalaAttiva takes.
    explicit DataSet(std::int16_t scalaColoriCorrente);

    /// Sets Quadripoli and Misure together to 0..last, and with them the raw Syscal records
    /// RecordPro and RecordStandard, whose entry i belongs to measurement i (new entries are
    /// zero records). A last below -1 is refused with the invalid-argument error before any
    /// array changes.
    void ResizeMeasurements(std::int32_t last, Contents contents);
    /// Sets Elettrodi and ElettrodiRilievo together to 0..last, refusing a last below -1.
    void ResizeElectrodes(std::int32_t last, Contents contents);

    /// Working electrode geometry, 0..UltimoElettrodo; index = electrode number.
    Array1<DatiElettrodo> Elettrodi{0, 0};
    /// Surveyed positions, same bounds as Elettrodi.
    Array1<DatiElettrodo> ElettrodiRilievo{0, 0};
    /// Quadrupoles 0..NumMisure; entry 0 holds no datum, its TipoArray is the data set's type.
    Array1<DatiQuadripolo> Quadripoli{0, 0};
    /// Measurements, parallel to Quadripoli.
    Array1<DatiMisura> Misure{0, 0};
    /// Raw Pro records of the Syscal binary file last read or written, parallel to Misure.
    Array1<SyscalBinRecPro> RecordPro{0, 0};
    /// Raw standard records, parallel to Misure; filled by the writer of the standard variant.
    Array1<SyscalBinRec> RecordStandard{0, 0};
    /// Header of the Syscal binary file last read, or last built by the writer.
    std::string SyscalBinHeader = std::string(kSyscalBinHeaderLength, '\0');
    /// Syscal binary variant of the data set: 0 not chosen, 1 standard, 2 Pro.
    std::int16_t FormatoBin = 0;
    /// 1 once a standard Syscal file read by LeggiBin2 had a record without M; never cleared.
    std::int16_t FlagMAssente = 0;
    /// 1-based file position of the quadrupole table of the last Electre binary file read; 0
    /// until one is read. A later file whose table search finds nothing is read from there.
    std::int16_t InizioTabellaElectre = 0;

    /// Section grid (plane -3..2, column 0..NumColonne, row 0..NumRighe): plane 1 node X,
    /// 2 node Z, 0 resistivity, -1 chargeability, -2 normalised IP, -3 conductivity or
    /// background model.
    Array3<float> GrigliaSezione{-3, 2, 0, 0, 0, 0};
    /// Work copy of the section grid, same shape.
    Array3<float> GrigliaSezioneCopia{-3, 2, 0, 0, 0, 0};
    /// Topography points; readers redimension it to 3 or 5 values per point. Doubles, so that
    /// map coordinates keep their centimetres.
    Array2<double> Topografia{0, 1, 0, 1};
    /// Per point 0..n of Topografia as the topography loader last read it: true where its
    /// line held numbers (not a blank line or a heading). Empty when another operation filled
    /// Topografia.
    std::vector<bool> TopografiaLetta;
    /// Background model per inversion cell.
    Array2<float> GrigliaBkg{0, 1, 0, 1};
    /// Contour levels of the section.
    Array1<float> LivelliContour{0, 100};
    /// Data extents and axis settings: 0/4 second/first Z label step, 1/5 second/first X
    /// label step, 2/3 grid columns/rows, 6 spacing, 7/8 line extent, 9/10 elevation range,
    /// 11/12 ZB range, 13/14 X/Z offset, 15/16 first X/Z label.
    Array1<float> LimitiDati{0, 16};

    std::string FileDati;
    /// Up to three characters after the last dot of FileDati, as typed; compared upper-cased
    /// to choose the loader.
    std::string EstensioneDati;
    std::string CartellaDati;
    std::string RadiceFile;
    std::string FileCTL;
    std::string FileIMARho;
    std::string FileIMAIP;
    std::string FileEVSRisultato;
    /// Format signature of 8 characters read by the format recognition.
    std::string FirmaFile;

    std::int16_t NumElettrodi = 0;
    std::int32_t NumMisure = 0;
    std::int16_t PrimoElettrodo = 0;
    std::int16_t UltimoElettrodo = 0;
    /// Average electrode spacing [m].
    float PassoMedio = 0.0f;
    /// Spacing as read, before a change of the average step [m].
    float PassoOriginale = 0.0f;
    /// Largest electrode spread of the data set, in electrode numbers.
    std::int16_t TipoAcquisizione = 0;
    bool DatiSuperficie = true;
    bool DatiCrossHole = false;
    /// 1 once a datum with current carries a chargeability; never cleared.
    std::int16_t DatiIP = 0;
    float CoefficienteErrore = 0.01f;
    float CoefficienteErroreIP = 0.0f;
    /// Columns and rows of GrigliaSezione.
    std::int16_t NumColonne = 0;
    std::int16_t NumRighe = 0;
    /// Displayed quantity (kQuantity...).
    std::int16_t GrandezzaVisualizzata = kQuantityResistivity;
    /// No-data value of the section.
    float ValoreMancante = 0.0f;
    bool RisultatiPresenti = false;
    bool RisultatoRhoCaricato = false;
    bool RisultatoIPCaricato = false;
    bool EcoCaricato = false;
    /// Iteration shown; -1 for none.
    std::int16_t IterazioneRho = -1;
    std::int16_t IterazioneIP = -1;
    std::int16_t IterazioneRhoMin = 0;
    std::int16_t IterazioneRhoMax = 0;
    std::int16_t IterazioneIPMin = 0;
    std::int16_t IterazioneIPMax = 0;
    /// Colour-scale limits per quantity 0..4.
    Array1<UpperLower> LimitiScala{0, 4};
    /// The limits the user last typed per quantity (both 0: none): limits that still equal
    /// them are the user's, which a run's results keep.
    Array1<UpperLower> UserScaleLimits{0, 4};
    /// Value range found per quantity 0..4.
    Array1<UpperLower> IntervalloValori{0, 4};
    std::int16_t NumLivelli = 0;
    /// Array type of the interactive pseudosection being browsed; the analysis sets it to the
    /// type of quadrupole 1.
    std::int16_t TipoArrayCorrente = 0;
    /// The array-type codes present, one digit each, in order of first appearance.
    std::string TipiArrayPresenti;
    /// Where the remote electrode of each role A, B, M, N lies when the file placed it, in
    /// the electrodes' frame of X, Y, Z [m]; empty for a remote far away. The geometric
    /// factor of a datum with a number 0 in that role takes it into account.
    std::array<std::optional<RemotePoint>, 4> RemotePositions;
    /// How the geometric factors of surface data measure the electrodes' distances; the
    /// reader chooses it for the positions its file gives.
    FactorDistances DistanzeFattore = FactorDistances::AlongTheGround;
    /// Origin of a surface line; kept after a read so that an appended file uses it.
    float OrigineX = 0.0f;
    float OrigineY = 0.0f;
    float OrigineZ = 0.0f;
    std::int16_t ElettrodiForo1 = 0;
    std::int16_t ElettrodiForo2 = 0;
    /// The boreholes of cross-hole data as the last Syscal binary read found them.
    BoreholeReference Hole1Reference;
    BoreholeReference Hole2Reference;
    /// 1 once a quadrupole without A or B has been met.
    std::int16_t CorrenteRemota = 0;
    /// 1 once a quadrupole without N (or M) has been met.
    std::int16_t PotenzialeRemoto = 0;
    LineEnds CoordinateEstremi;
    bool RilievoPresente = false;
    /// Highest electrode elevation [m].
    float QuotaMassima = 0.0f;
    ElectrodeExtents EstremiElettrodi;
    MeasurementExtents EstremiMisure;
    /// Mean absolute apparent resistivity.
    float RhoMedia = 0.0f;
    bool FondoPiatto = false;
    std::int16_t ElettrodoInizialeCTL = 0;
    std::int16_t ElettrodoFinaleCTL = 0;
    std::int32_t PrimoPuntoPseudo = 0;
    std::int32_t UltimoPuntoPseudo = 0;
    /// Pseudosection points, indexed like Quadripoli (0..NumMisure; entry 0 holds no point).
    Array1<PuntoPseudo> PuntiPseudo{0, 0};
    /// Depth levels of the pseudosection, rows 1..NumLivelli (row 0 unused): column 1 the
    /// depth [m], 2 the aperture a (DipoloA), 3 the order n (Livello); column 4 unused.
    Array2<float> ProfonditaLivelli{0, 0, 0, 4};
    /// Median Rho of the points of each level, 1..NumLivelli.
    Array1<float> MedianeLivelli{1, 0};
    /// Distinct apertures a (DipoloA) of the points shown; element 0 holds their count.
    Array1<std::int16_t> AperturePseudo{0, 0};
    /// Distinct orders n (Livello) of the points shown; element 0 holds their count.
    Array1<float> OrdiniPseudo{0, 0};
    /// Array type of measurement 1 after the measurements were ordered.
    std::int16_t TipoArrayDati = 0;
    /// The measurements are ordered for the pseudosection; cleared for every new data set.
    bool DatiOrdinati = false;
    /// The measurements before the last accepted Level Interpolation, for Ctrl+Z.
    std::optional<MisureSalvate> PrimaDelLivello;
    /// The electrodes' bottom elevations ZB were set from the deepest level.
    bool QuotaFondoImpostata = false;
    /// Columns of the pseudosection grid: 2 x NumElettrodi.
    std::int16_t NumColonnePseudo = 0;
    /// The array type requested for the pseudosection, kept in Quadripoli(0).TipoArray.
    /// Raises the subscript error when Quadripoli has no entry 0.
    std::int16_t& TipoArrayRichiesto() { return Quadripoli.At(0).TipoArray; }
    std::int16_t TipoArrayRichiesto() const { return Quadripoli.At(0).TipoArray; }
    bool FileAccodato = false;
    bool DatiInterpolati = false;
    /// Highest index of the user labels placed so far.
    std::int16_t UltimaEtichetta = 0;
    /// Background style of the user labels rhoc, element 0's, which every label follows:
    /// 1 opaque, 0 transparent.
    std::int16_t LabelBackStyle = 1;
    /// Statistics of the level groups from the last Statistica, entry L for group L (entry 0
    /// unused); empty before the first run.
    std::vector<StatisticaLivello> StatisticheLivelli;
    /// Statistica has finished; Correggi requires it.
    bool StatisticaPronta = false;
    /// Cable length in electrodes that the last Statistica used (0: one cable); Correggi
    /// tests the readings with it.
    std::int16_t StatisticsCable = 0;
    float FattoreZPseudo = 0.5f;
    std::int16_t PassoPseudoIA = 1;
    float ZoomX = 1.0f;
    float ZoomZ = 1.0f;
    /// Items 0/1: horizontal/vertical scale 1 to n (1 fits the window); 2/3: divisors of
    /// the drawing routines.
    Array1<float> FinestraXZ{0, 3};
    bool ScaleProporzionali = false;
    float AmpiezzaX = 0.0f;
    float AmpiezzaZ = 0.0f;
    /// Margin ratios of the section picture: width and height factors, left and top margins.
    Array1<float> RapportiLayout{0, 3};
    /// Scroll offsets of the zoomed section picture [twips].
    float ScostamentoX = 0.0f;
    float ScostamentoZ = 0.0f;
    /// Extents [m] of the interactive pseudosection picture: X1, X2, Z1, Z2 (items 0..3).
    Array1<float> FinestraPseudoIA{0, 3};
    float FattoreFont = 1.0f;
    /// Cell shape of a model section: 0 rectangular cells; 0.5, 1, 1.5 and 2 ever narrower
    /// trapezia.
    float FattoreTrapezio = 0.0f;
    /// How the pseudosection grid places its rows, apart from a model's (the electrodes' ZB
    /// and FattoreTrapezio stay the model's): the depth of its deepest level below each
    /// electrode [m] and its cell shape, both set by its grid fill.
    float PseudoDepth = 0.0f;
    float PseudoTrapezium = 0.0f;
    /// The pseudosection grid holds the misfits of the loaded results [%] rather than
    /// apparent values: its legend, unit and colour limits are then its own.
    bool PseudoMisfit = false;
    /// The pseudosection grid holds values of the loaded results' echo file (the modelled
    /// apparent resistivities of an iteration, or their misfits) rather than measured ones.
    bool PseudoDaEco = false;
    std::int16_t NumBandeColori = 15;
    /// Index of the active colour scale, 0..5.
    std::int16_t ScalaAttiva = 0;
    bool ContourAttivo = false;
    bool ContourAutomatico = true;
    bool SezioneVisibile = false;
    bool PseudoVisibile = false;
    bool PseudoInterattivaVisibile = false;
    bool DatiPseudoPronti = false;
    bool PannelloTabella = false;
    bool TabellaElettrodi = false;
    bool DatiCaricati = false;
    bool Ridimensionamento = false;
    std::int16_t CelleXPasso = 2;
    std::int16_t NodoElettrodi = 1;
    std::int16_t NodoTopografiaZ = 1;
    bool CoordinateImpostate = false;
    bool CoordinateGeo = false;
    /// Metres added to every altitude of the KML export.
    double OffsetVerticaleKML = 0.0;
    /// The data set lies in the northern hemisphere; the KML export only ever clears it.
    bool EmisferoNord = true;
    std::string ListaDipoliA = "1 2 3 4";
    std::string ListaLivelliN = "1 2 3 4 5 6 7 8 9 10";
    std::string ListaLivelliCTL = "2 3 4 5 6 7 8 9 10 11";
    std::string FormatoScala = "######0.#";
    /// The last trimmed answer to the colour-limits prompt.
    std::string TestoLimitiColori;
    std::string FormatoValoriBassi = "0.0";
    std::string FormatoValoriAlti = "######00";
    /// Sign of the vertical drawing direction.
    std::int16_t DirezioneVerticale = 1;
    /// Code of the quantity of the pseudosection last built, shown by the colour bar's title;
    /// empty until one is built.
    std::string CodiceGrandezzaPseudo;
    /// The user value labels over the section, elements 1..n of rhoc at 0..n-1; empty at load.
    std::vector<EtichettaUtente> rhoc;
    /// Background style of the user labels, the setting of rhoc element 0: 1 opaque,
    /// 0 transparent.
    std::int16_t StileEtichette = 1;
    /// Pictures saved from this window by the bitmap export; numbers its default names.
    std::int16_t ContatoreBMP = 0;
    /// The boxes of the last full drawing of the section grid, 0..NumRighe x NumColonne.
    std::vector<CellaDisegnata> CelleDisegnate;
    /// How the cells are coloured (kModoPlot... of the section image).
    std::int16_t ModoPlot = 0;
    bool ElettrodiVisibili = false;
    /// The line of the mesh's topography nodes is drawn over model sections.
    bool ProfiloProfondita = false;
    /// Grid-line modes of the horizontal (X) and vertical (Z) lines: 0 none, 1, 2.
    std::int16_t ModoGrigliaX = 0;
    std::int16_t ModoGrigliaZ = 0;
    /// Drawn cell width and height [m], also the width and height of the mesh's first columns
    /// and rows.
    float DimCellaX = 0.0f;
    float DimCellaZ = 0.0f;
    /// 1 once the user has set the cell sizes; the layout then keeps them.
    std::int16_t CellePersonalizzate = 0;
    /// The section grid came from a control file or a matrix file.
    bool GrigliaDaFile = false;
    bool ScalaColoriVisibile = true;
    /// Legend labels as logarithms (a legend format typed with "/").
    bool LegendaLog = false;
    /// Contour levels in use, LivelliContour items 1..NumLivelliContour.
    std::int16_t NumLivelliContour = 0;
    /// Topography nodes of the forward mesh: row i (from 1) holds the electrode number
    /// (column 1) and its node's elevation (column 2). Empty until a mesh is built or read.
    Array2<float> NodiTopografia{1, 0, 1, 2};

    /// Texts of the panels 1..16 of the window's status bar AStBar, as the loaders and
    /// commands set them; the window shows them.
    Array1<std::string> AStBarPanel{1, 16};
    /// Text for panel 1 of the main window's status bar InfoSB left by the last load, write
    /// or analysis of this data set that failed ("Error Loading " & file & ": " & reason,
    /// "Error in " & FileDati & " Data File"); the window shows it.
    std::string InfoSBPanel1;
    /// Text for panel 2 of InfoSB set by the analysis: "Ref. Electrodes: " & E1 & " - " & E2.
    std::string InfoSBPanel2;

    /// Tag of the section picture PicBlock: P, U, ElettrodoInizialeCTL and
    /// ElettrodoFinaleCTL as decimal integers separated by one blank. The section's depth
    /// command reads fields 3 and 4 back.
    std::string PicBlockTag;
    /// Tool tip of PicBlock: the ranges of the measured quantities, set by the analysis.
    std::string PicBlockToolTipText;
    /// Tool tip of the data table Grid1, copied from PicBlock's.
    std::string Grid1ToolTipText;
    /// Tag of the reset button Rcmd: the decimal text of TipoArrayCorrente.
    std::string RcmdTag;
    /// Electrode markers EL of the topography strip.
    ElectrodeMarkers EL;

    // Mesh and model panel, mesh builders and control-file writer.
    /// Inversion cells of the background region left of the first electrode and right of
    /// the last.
    std::int16_t CelleBkgSinistra = 0;
    std::int16_t CelleBkgDestra = 0;
    /// Distance of the left remote electrode from the first electrode, and of the right one
    /// from the last [m].
    float PosRemotoSinistro = 0.0f;
    float PosRemotoDestro = 0.0f;
    /// Node column of the left remote electrode from the left mesh edge (1 = edge), and of
    /// the right one from the last electrode's column (1 = that column).
    std::int16_t NodoRemotoSinistro = 0;
    std::int16_t NodoRemotoDestro = 0;
    /// A left or right remote electrode goes into the control file.
    bool RemotoSinistro = false;
    bool RemotoDestro = false;
    /// Distance of the left mesh edge from the first electrode, of the right one from the
    /// last [m].
    float EstensioneBkgSinistra = 0.0f;
    float EstensioneBkgDestra = 0.0f;
    /// Exploration depth [m].
    float ProfonditaEsplorazione = 0.0f;
    /// Vertical cells of the foreground (the inverted region) and of the background below.
    std::int16_t CelleZPrimoPiano = 0;
    std::int16_t CelleZBkg = 0;
    /// Height of the foreground cells [m].
    float AltezzaCelleZ = 0.0f;
    /// The exploration depth is a fixed level below the highest electrode.
    bool ProfonditaFissa = false;
    /// Background resistivity [ohm m] and chargeability (a fraction).
    float RhoBkg = 0.0f;
    float IPBkg = 0.0f;
    /// Node rows (Z) and columns (X) bounding the inverted region and the fixed-resistivity
    /// region, first and last.
    std::int16_t ModFNZ = 1;
    std::int16_t ModTNZ = 1;
    std::int16_t ModFNX = 1;
    std::int16_t ModTNX = 1;
    std::int16_t RhoFNZ = 1;
    std::int16_t RhoTNZ = 1;
    std::int16_t RhoFNX = 1;
    std::int16_t RhoTNX = 1;
    /// Resistivity of the fixed region [ohm m]; fixed chargeability [%].
    float RhoFisso = 5.0f;
    float IPFisso = 0.0f;
    /// State of the "Abs(Rho)" box, 0 or 1.
    std::int16_t ModelloAbsRho = 0;
    bool PannelloConfermato = false;
    bool PannelloAnnullato = false;
    /// The panel values came from a control file that was read; the writer keeps them.
    bool PannelloImpostato = false;
    /// A background model goes into the control file.
    bool BackgroundInCTL = false;
    /// "Invert IP" was left unticked at the last OK of the panel, for data with
    /// chargeability: the panel shows it so again.
    bool InvertIPUnticked = false;
    /// Key columns of the forward mesh, and their node columns (1..NumColonneFMesh) as a
    /// control file read gives them.
    std::int16_t NumColonneFMesh = 0;
    Array1<std::int16_t> ColonneFMesh{0, 0};
    /// Key rows of the forward mesh and their node rows (1..NumStratiFMesh).
    std::int16_t NumStratiFMesh = 0;
    Array1<std::int16_t> StratiFMesh{0, 0};
    /// Key nodes, (key row 0..NumStratiFMesh, key column 0..NumColonneFMesh).
    Array2<NodoFMesh> NodiFMesh{0, 0, 0, 0};
    /// Column and row blocks of the inversion grid, values in 1..7.
    std::int16_t NumBloccoIMeshX = 0;
    std::int16_t NumBloccoIMeshZ = 0;
    Array1<std::int16_t> BloccoIMeshX{0, 7};
    Array1<std::int16_t> BloccoIMeshZ{0, 7};
    bool IMeshCreata = false;
    /// Node columns of the inversion mesh, as the last control file written gives them.
    std::int16_t NumNodiXInversione = 0;
    /// Column line of the control file the data set was read from; empty otherwise.
    std::string RigaColonneCTL;
    /// Count of the background cells set in GrigliaBkg.
    std::int32_t NumCelleBkg = 0;
    /// Background blocks read from a control file, (1..count, 1..5): value, first column,
    /// end column, first row, end row.
    Array2<float> BlocchiBkg{0, 0, 0, 5};

    // The interactive pseudosection: its boxes, the picking of its points and the level lines.
    /// Rows and columns of cross-hole data, as the cross-hole reader sets them.
    std::int16_t RigheCrossHole = 0;
    std::int16_t ColonneCrossHole = 0;
    /// Size factors of the boxes across and down.
    float FattoreEtichettePSX = 1.0f;
    float FattoreEtichettePSZ = 1.0f;
    /// The boxes framePS(0..n), one per point; element 0 is the hidden template.
    std::vector<RiquadroPS> framePS = std::vector<RiquadroPS>(1);
    /// Tag of framePS(0): the number of boxes loaded.
    std::int32_t framePSTag = 0;
    /// Colours of the markers of A, B, M and N before the last right-button press.
    std::array<std::int32_t, 4> ColoriMarcatoriABMN{};
    /// Picked groups (column 1 the first, 2 the second; rows 1..NumPuntiSelezionati, row 0
    /// the first group's rightmost and the second group's leftmost point).
    Array2<std::int16_t> PuntiSelezionati{0, 2, 0, 0};
    std::int16_t NumPuntiSelezionati = 0;
    /// 1 after the first Alt press of a pair, 2 after the second; 0 before any.
    std::int16_t FaseSelezione = 0;
    /// The points of the row picked by the last first-phase Alt press, in point order.
    std::vector<std::int16_t> PuntiRiga;
    /// The level-line segments Lna(0..n) of the strip; element 0 is never drawn.
    std::vector<SegmentoLivello> Lna = std::vector<SegmentoLivello>(1);
    /// Tag of Lna(0): the number of segments placed by the last profile, as text.
    std::string LnaTag;
    /// The electrode letters lblA, lblB, lblM, lblN and the description label Label of the
    /// strip.
    std::array<EtichettaStriscia, 4> lblABMN;
    EtichettaStriscia LabelPS;
    // Results of an inversion.
    /// Every iteration of the result file, (row 0..NumRighe, column 0..NumColonne, iteration
    /// 0..the larger of IterazioneRhoMax and IterazioneIPMax): cells from row and column 1;
    /// (0, 0, n) the squared error and (0, 1, n) alpha of iteration n.
    Array3<float> RisultatiIterazioni{0, 0, 0, 0, 0, 0};

    // Control file read back and background models.
    /// The selection rectangle Shape1 over the section picture [m in the picture's scale].
    struct Rettangolo
    {
        float Left = 0.0f;
        float Top = 0.0f;
        float Width = 0.0f;
        float Height = 0.0f;
        bool Visible = false;
    };
    Rettangolo Shape1;
    /// Twice the leading number of line 18 of the data set's control file.
    float DimensioneGrigliaCTL = 0.0f;
    /// 1 when the electrode list of the control file read ends with two remote electrodes,
    /// respectively one; never reset by the reader.
    std::int16_t DueRemoti = 0;
    std::int16_t UnRemoto = 0;
    // Data and electrode tables and the status-bar commands.
    /// Panels 1..16 of AStBar shown raised (1); the others (0) are shown pressed (inset).
    /// Panels 13 to 16 change on a click, one of them pressed.
    Array1<std::int16_t> AStBarPanelRaised{1, 16};
    // View settings and the electrode editing on the topography strip.
    /// Font size of the user labels rhoc, the template's, which every label shows [points].
    float FontEtichette = 8.25f;
    /// The electrode whose marker was pressed for dragging, or that CEtxt edits; 0 for none.
    std::int16_t ElettrodoSelezionato = 0;
    /// Where the pointer pressed the marker, from its top-left corner in strip units signed
    /// as the strip's scale (z upwards).
    float PresaX = 0.0f;
    float PresaY = 0.0f;
    /// The pressed marker has moved since the press.
    bool ElettrodoSpostato = false;
    /// Tag of CEtxt: the edited electrode's number with its leading blank.
    std::string CEtxtTag;
    // Mouse on the section picture.
    /// The pointer's geographic position is shown in GeoLbl while it moves over the section.
    bool MostraCoordinateGeo = false;
    /// A press has grabbed the colour bar; cleared only by the reset double-click.
    bool ScalaInModifica = false;
    /// The last press on the section picture hit the colour bar.
    bool ClickSuScala = false;
    /// The value read-out and the geographic position that follow the pointer over the
    /// section picture (Left and Top in the picture's user units).
    EtichettaStriscia Rholbl;
    EtichettaStriscia GeoLbl;
    /// The last map position computed for GeoLbl: longitude (or easting), latitude.
    double UltimaLongitudine = 0.0;
    double UltimaLatitudine = 0.0;
};

/// Whether the section grid holds the pseudosection (its fill has run since the last model
/// was loaded) rather than a model.
bool GridHoldsPseudosection(const DataSet& ds);

/// Whether the section grid holds the misfit pseudosection of the loaded results.
bool GridHoldsMisfit(const DataSet& ds);

/// Whether the section grid holds a pseudosection drawn from the echo file of the loaded
/// results (modelled values or misfits), which has resistivities only.
bool GridHoldsEchoPseudosection(const DataSet& ds);

/// What the commands that would draw a pseudosection from the echo file say while another
/// quantity than the resistivity is shown.
inline constexpr const char* kMessaggioEcoSoloRho =
    "The echo file holds modelled apparent resistivities only: there is no modelled or misfit "
    "chargeability to draw. Show Rho to draw the resistivity's.";

/// What the quantity panels say for a quantity other than the resistivity while the
/// pseudosection shown comes from the echo file.
inline constexpr const char* kMessaggioPseudoEco =
    "This pseudosection comes from the echo file, which holds modelled apparent resistivities "
    "only: it has no chargeability, normalised IP or conductivity. \"Load Results\" "
    "(Inversion menu) shows the model sections again.";

/// The status-bar text of an error coefficient (panel 4): "ErC. " and the value.
std::string TestoCoefficienteErrore(float coefficiente);

/// The two colour limits as panel 8 shows them, the lower first: "lower ; upper", each with
/// at least one digit before its point ("0." and "-0.5", never "." or "-.5").
std::string LimitsPairText(float lower, float upper);

/// The bottom elevation of an electrode's column as the grid shown places its rows: Z less
/// PseudoDepth while the grid holds the pseudosection, else the electrode's ZB.
float SectionBottom(const DataSet& ds, const DatiElettrodo& e);

/// The cell shape of the grid shown: PseudoTrapezium or FattoreTrapezio.
float SectionTrapezium(const DataSet& ds);

/// The least and the greatest distance along the line [m] that the section shown spans: a
/// model's, over the electrodes of its control file (ElettrodoInizialeCTL..ElettrodoFinaleCTL,
/// a window of the line that need not start at its first electrode); otherwise the data's
/// (LimitiDati items 7 and 8).
std::pair<float, float> SectionDistances(const DataSet& ds);

/// Writes the control file's electrodes (ElettrodoInizialeCTL, ElettrodoFinaleCTL) into fields
/// 3 and 4 of PicBlockTag, where the section's drawing takes the first electrode of its model
/// from; fields 1 and 2 (the data set's electrodes at its analysis) stay, PrimoElettrodo and
/// UltimoElettrodo standing in for a tag without them.
void SetControlFileElectrodesTag(DataSet& ds);

/// The electrodes the grid shown stands on: a model's, those of its control file (a window of
/// the line); otherwise NumElettrodi.
std::int32_t SectionElectrodeCount(const DataSet& ds);

} // namespace resivo
