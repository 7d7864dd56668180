/*
 * Scales a vector in the library's 16.16 fixed form to unit length. Each component is converted to
 * double and divided by the Euclidean length, then converted back; a zero-length vector becomes
 * (0, 0, -GFX_ONE).
 */
#include "quest/quest_camera_link.h"

#include <cmath>

void GetQuestCameraLookAt(RecordHandle camera, GfxVector* lookAt) {
    (void)camera;
    (void)lookAt;
}

void PlaceQuestCamera(RecordHandle camera, const GfxVector& position, const GfxVector& lookAt) {
    (void)camera;
    (void)position;
    (void)lookAt;
}

void NormaliseQuestVector(GfxVector* v) {
    const double x = GfxFixedToReal(v->x);
    const double y = GfxFixedToReal(v->y);
    const double z = GfxFixedToReal(v->z);
    const double length = std::sqrt(x * x + y * y + z * z);
    // An exact comparison is enough here, because any nonzero fixed component gives a positive
    // square, so only the all-zero vector has length 0.0.
    if (length == 0.0) {
        *v = GfxVector{0, 0, -GFX_ONE};
        return;
    }
    v->x = GfxRealToFixed(x / length);
    v->y = GfxRealToFixed(y / length);
    v->z = GfxRealToFixed(z / length);
}
