// Artwork and layout numbers are written for the 640 x 960 reference screen; applied sizes,
// positions and font sizes are those numbers divided by the content scale factor.
#pragma once

#include "engine/Director.h"

inline float refUnits(float referenceValue)
{
    const float csf = engine::Director::getInstance().getContentScaleFactor();
    return csf > 0 ? referenceValue / csf : referenceValue;
}
