/*
 * Keeps an electrode's stored depth in step by recomputing it whenever either elevation changes.
 */
#include "dataset/Elettrodo.h"

namespace resivo
{

void elettrodo::SetZ(double value)
{
    z_ = value;
    depth_ = zGround_ - z_;
}

void elettrodo::SetZground(double value)
{
    zGround_ = value;
    depth_ = zGround_ - z_;
}

} // namespace resivo
