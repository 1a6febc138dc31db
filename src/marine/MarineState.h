#pragma once

#include "common/BoundedArray.h"
#include "common/Clock.h"
#include "export/KmlGoogle.h"
#include "import/SyscalBinLayout.h"
#include "marine/MarineGeoGeo.h"
#include "shell/LinearFit.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace resivo
{

/// Receiving channels of one marine measurement: channel c measures between the potential
/// electrodes c and c + 1.
inline constexpr int kMarineChannels = 10;
/// Electrodes of the towed cable: 1..11 the potential electrodes E1..E11, 12 C1, 13 C2.
inline constexpr int kCableElectrodes = 13;
/// Index of C1 and C2 in PosizioniCavo.
inline constexpr int kCableC1 = 12;
inline constexpr int kCableC2 = 13;

/// One marine datum: one current injection read on up to ten channels at one place. Channel
/// arrays are 0-based with entry 0 unused: RhoCanale, Tensione1 and Tensione2 use 1..10,
/// XPotenziale 1..11.
struct DatoMisura
{
    /// Distance along the track from datum 1 [m].
    double DistanzaProgressiva = 0.0;
    /// Water depth at the datum.
    float Profondita = 0.0f;
    std::array<float, kMarineChannels + 1> RhoCanale{};
    /// Positions of the current electrodes A and B along the cable [m].
    float XA = 0.0f;
    float XB = 0.0f;
    /// Positions of the potential electrodes along the cable [m].
    std::array<float, kMarineChannels + 2> XPotenziale{};
    /// Position in the coordinate format of the input; 0 means no GPS position.
    double Latitudine = 0.0;
    double Longitudine = 0.0;
    /// UTM easting and northing [m] in the zone ZonaUTM.
    double UTMx = 0.0;
    double UTMy = 0.0;
    /// Easting and northing that the exports write.
    double UTMxEstratto = 0.0;
    double UTMyEstratto = 0.0;
    /// The two readings of the injected current, of opposite sign.
    float Corrente1 = 0.0f;
    float Corrente2 = 0.0f;
    /// The two readings of each channel's voltage.
    std::array<float, kMarineChannels + 1> Tensione1{};
    std::array<float, kMarineChannels + 1> Tensione2{};
    /// 1-based number, in the order of reading, of the file the datum came from.
    std::int16_t NumeroFile = 0;
    /// Left out of the data section, its markers and the extraction.
    bool Scartato = false;
    /// When the datum was measured; only binary records of 304 bytes carry it.
    std::optional<LocalDateTime> DataOra;
};

/// One point of an external GPS or navigation track.
struct DatoGPS
{
    /// Longitude and latitude as the converter's text form gives them (by its LatLonFormat).
    double Longitudine = 0.0;
    double Latitudine = 0.0;
    /// UTM easting and northing [m].
    double UTMx = 0.0;
    double UTMy = 0.0;
    /// Water depth at the point.
    double Profondita = 0.0;
    /// Date and time of the fix; none in navigation files.
    std::optional<LocalDateTime> Tempo;
    /// Field 3 of a six-column file; 0 otherwise.
    std::int16_t Intero = 0;
    /// Distance along the track from point 1, the sum of the straight UTM steps [m].
    double DistanzaProgressiva = 0.0;
};

/// Positions of the cable electrodes, 0-based with entry 0 unused: 1..11 E1..E11, 12 C1,
/// 13 C2 [m along the cable].
using CablePositions = std::array<float, kCableElectrodes + 1>;

/// A point of the 3D scene [m]: x east, y north, z up from the scene origin (CentroX,
/// CentroY at the water surface), w a value the point carries (a depth, a resistivity).
struct ScenePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

/// The two kinds of marker an extreme of the selection can be picked on.
enum class MarkerKind
{
    Data, ///< a datum's marker, 1..NumDati
    Gps,  ///< a point of the external GPS track, 1..NumGPS
};

/// One extreme's label of the Extrema frame: the caption shown and, as its tag, the marker
/// it names (0 when none).
struct ExtremeLabel
{
    std::string Caption;
    std::int32_t Tag = 0;
    MarkerKind Kind = MarkerKind::Data;
};

/// The colour scale of the picture, entries 1..256 (0 unused): packed colours, red in the
/// lowest byte.
using ColoriScalaMarine = std::array<std::int32_t, 257>;

/// What a label of the window shows.
struct MarineLabel
{
    std::string Caption;
    bool Visible = false;
};

/// Everything the marine program knows about a survey, with the values of its load step.
/// Flags are bool here. Movable, not copyable: it owns the one coordinate converter.
struct MarineState
{
    /// `prompts` shows the converter's warnings; it must outlive the state.
    explicit MarineState(Prompts& prompts)
        : ConvertitoreGeo(std::make_unique<MarineGeoGeo>(prompts))
    {
    }

    /// The data read, 1..NumDati. Each reader appends; the array is never cleared, and
    /// elements past NumDati are not data.
    Array1<DatoMisura> Dati{1, 0};
    /// Number of data held; set to 0 at the start of every Read File.
    std::int32_t NumDati = 0;
    /// Files taken so far in the current Read File, stamped into NumeroFile.
    std::int16_t NumFileLetti = 0;
    /// Path of the file being read.
    std::string NomeFileDati;
    /// Channels per datum of the file last read.
    std::int16_t NumCanali = 0;
    /// UTMx and UTMy are the master coordinates; the readers then put the two coordinate
    /// columns there instead of into Latitudine and Longitudine.
    bool PosizioniUTM = false;
    /// The bad-GPS option: "No Filter", "Skip bad GPS", "Interpolate bad GPS".
    bool NessunFiltroGPS = false;
    bool SaltaGPSErrati = false;
    bool InterpolaGPSErrati = false;
    /// UTM zone of every conversion.
    std::int16_t ZonaUTM = 32;
    /// The one converter between latitude and longitude and UTM; never null.
    std::unique_ptr<MarineGeoGeo> ConvertitoreGeo;
    /// The info label of the picture: the zone ("WGS 84 - UTM 32") or the bad-GPS warning.
    MarineLabel InfoLbl{"WGS 84 - UTM 32", false};
    /// Geometric factor of each channel, 1..10 used.
    std::array<float, kMarineChannels + 1> FattoreK{};
    /// Extremes of UTMx and UTMy over the data with a position [m].
    double MinUTMx = 0.0;
    double MaxUTMx = 0.0;
    double MinUTMy = 0.0;
    double MaxUTMy = 0.0;
    double EstensioneX = 0.0;
    double EstensioneY = 0.0;
    /// Origin of the scene coordinates.
    float CentroX = 0.0f;
    float CentroY = 0.0f;
    float MinProfondita = 0.0f;
    float MaxProfondita = 0.0f;
    float MetaProfondita = 0.0f;
    /// Mean distance between consecutive track points [m].
    float PassoMedioDati = 0.0f;
    /// Extremes of RhoCanale over every channel of every datum.
    float MinDati = 0.0f;
    float MaxDati = 0.0f;

    /// The colour scale and the values that map to its first and last colour [ohm m].
    ColoriScalaMarine ColoriScala{};
    float MinScala = 0.0f;
    float MaxScala = 0.0f;

    /// East and north translations of the data, added to the track points [m].
    double TraslazioneEstDati = 0.0;
    double TraslazioneNordDati = 0.0;
    /// Track points built by the analysis, 1..NumDati: x, y, 0 and the depth.
    Array1<ScenePoint> Traiettoria{1, 0};
    /// Centre of the rotations of the scene; the analysis sets it to the origin.
    ScenePoint CentroScena;

    /// View of the 3D picture: the rotation angles [rad], the zoom exponent and the zoom.
    double Theta = 1.5707963267948966;
    double Phi = 0.0;
    double Gamma = 0.0;
    double LogZoomIniziale = 0.0;
    double Zoom = 1.0;
    /// What the picture shows.
    bool MostraPannelloTraslazione = false;
    bool MostraNord = false;
    bool MostraScalaColori = false;
    bool MostraProfondita = false;
    bool MostraElettrodi = true;

    /// The external GPS or navigation track last loaded, 1..NumGPS (entry 0 unused).
    Array1<DatoGPS> GPSEsterno{0, 0};
    std::int32_t NumGPS = 0;
    /// The external track is shown; the links act only while it is.
    bool MostraGPS2 = false;

    /// Connections between data and GPS points defined so far: 0, 1 or 2. Reading files
    /// does not reset them.
    std::int16_t NumConnessioni = 0;
    /// Datum index of connection 1 and 2.
    std::int32_t DatoConnessione1 = 0;
    std::int32_t DatoConnessione2 = 0;
    /// GPS point index of connection 1 and 2 (1..NumGPS when set).
    std::int32_t GPSConnessione1 = 0;
    std::int32_t GPSConnessione2 = 0;

    /// The cable geometry.
    CablePositions PosizioniCavo{};
    /// PosizioniCavo measured from the midpoint of E1 and E2.
    CablePositions PosizioniCavoCentrate{};
    /// The cable geometry as the text the user edits.
    std::string StringaCavo;

    /// Extremes set so far: 0, 1 or 2; 2 is a complete selection.
    std::int16_t StatoSelezione = 0;
    /// The labels of the first and second extreme.
    ExtremeLabel PrimoLbl{"Extreme: 1"};
    ExtremeLabel SecondoLbl{"Extreme: 2"};
    /// The texts of the two extreme boxes; the user may also edit them by hand.
    std::string E1Txt;
    std::string E2txt;

    /// Distance of the first floating electrode from the instrument [m]; the default of the
    /// next save.
    double OffsetCavo = 0.0;
    /// Distance of the echo sounder from the instrument [m].
    double OffsetEcoscandaglio = 0.0;
    /// PosizioniCavo minus the largest of PosizioniCavo(1..13), 1..13 used.
    CablePositions PosizioniRelativeCavo{};
    /// Easting and northing of every datum minus those of the first selected datum, 1..NumDati.
    Array1<double> DeltaEst{1, 0};
    Array1<double> DeltaNord{1, 0};
    /// The output records of the last save, 0..(selected data) x 10; 0 is never used.
    Array1<SyscalRecordFields> DatiEstratti{0, 0};
    /// The map position each output record carries, to the centimetre, shaped like
    /// DatiEstratti (whose XGeo and YGeo are singles, as in the binary record).
    Array1<double> EstEstratti{0, 0};
    Array1<double> NordEstratti{0, 0};
    /// The straight line through the selected track of the last save.
    LinearFit Retta;
    /// The KML writer of the saves, made by the first KML export; its settings stay.
    std::unique_ptr<KmlGoogle> ScrittoreKml;
};

} // namespace resivo
