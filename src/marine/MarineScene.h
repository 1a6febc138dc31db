#pragma once

namespace resivo
{

/// What the marine commands ask of the 3D picture. Every method does nothing by default; the
/// window implements them over its scene objects.
class MarineScene
{
public:
    virtual ~MarineScene() = default;

    /// The View frame's angle and zoom boxes as the load step writes them.
    virtual void CaselleVistaIniziali() {}
    /// Lays the world window around the scene.
    virtual void ImpostaFinestra() {}
    /// The visible window from the world window and the zoom.
    virtual void AggiornaZoom() {}
    /// Builds the frame around the scene.
    virtual void GeneraContorno() {}
    /// Builds the water-depth profile.
    virtual void GeneraEchoSounder() {}
    /// Builds the north arrow.
    virtual void GeneraNordG() {}
    /// Builds the points of the outside GPS track.
    virtual void GeneraGPS() {}
    /// Builds the depth points of the outside GPS track.
    virtual void GeneraGPSD() {}
    /// Builds the data section from Dati.
    virtual void CreaFourArray() {}
    /// Redraws the whole picture.
    virtual void DisegnaImmagineQ() {}
    /// Hides the labels of the GPS points.
    virtual void GpsNonVisibile() {}
    /// Unloads the datum labels and the depth labels (all but label 0) and clears their count.
    virtual void UnloadDataLabels() {}
    /// Unloads the GPS point labels (all but label 0) and clears their count.
    virtual void UnloadGpsLabels() {}
};

} // namespace resivo
