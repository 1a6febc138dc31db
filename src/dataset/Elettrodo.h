#pragma once

namespace resivo
{

/// One electrode as an object: position, elevation, ground elevation and depth below the
/// ground, and four flags. Depth is always Zground - Z.
class elettrodo
{
public:
    double X() const { return x_; }
    void SetX(double value) { x_ = value; }
    double Y() const { return y_; }
    void SetY(double value) { y_ = value; }
    /// Elevation of the electrode; setting it updates Depth.
    double Z() const { return z_; }
    void SetZ(double value);
    /// Elevation of the ground at the electrode; setting it updates Depth.
    double Zground() const { return zGround_; }
    void SetZground(double value);
    /// Depth below the ground, Zground - Z (no setter).
    double Depth() const { return depth_; }

    bool Remote() const { return remote_; }
    void SetRemote(bool value) { remote_ = value; }
    bool Skip() const { return skip_; }
    void SetSkip(bool value) { skip_ = value; }
    /// Used for current only.
    bool TxOnly() const { return txOnly_; }
    void SetTxOnly(bool value) { txOnly_ = value; }
    /// Used for potential only.
    bool RxOnly() const { return rxOnly_; }
    void SetRxOnly(bool value) { rxOnly_ = value; }

private:
    double x_ = 0.0;
    double y_ = 0.0;
    double z_ = 0.0;
    double zGround_ = 0.0;
    double depth_ = 0.0;
    bool remote_ = false;
    bool skip_ = false;
    bool txOnly_ = false;
    bool rxOnly_ = false;
};

} // namespace resivo
