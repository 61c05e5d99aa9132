#pragma once

#include <QImage>

namespace quorvel_detail {

// The two 15 x 15 button images, on light grey (C0C0C0), the toolbar's transparent colour.
QImage globeImage();
QImage envelopeImage();

} // namespace quorvel_detail
