// The focal length of a camera picture in pixels, read from its EXIF: what
// the keystone correction of a view takes when the camera says it.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// The focal length in pixels of the picture as read and shown, `width` x
// `height` after any upright turn: the 35 mm equivalent
// (FocalLengthIn35mmFilm) times the picture's diagonal over the 43.27 mm of
// the 36 x 24 mm frame; else FocalLength with the sensor's pixels per mm
// (FocalPlaneXResolution, FocalPlaneYResolution and their unit), scaled to
// the picture when it was resized from the size the EXIF gives
// (PixelXDimension, PixelYDimension), turned or not. 0 when the EXIF says
// neither, or only values that are absurd (not finite, shorter than 0.1 or
// longer than 20 times the picture's diagonal): the caller then fits the
// focal length or takes DefaultFocal. `source` (when given) says in English
// which tags gave it, or why none did.
double JpegFocalPixels(const std::uint8_t* data, std::size_t size, int width, int height,
                       QString* source = nullptr);

// The same for picture `picture` of a JPEG or MPO file (an MPO's right view
// is its second picture; one that says nothing takes the first picture's,
// the same camera's), reading only the head of the picture where the EXIF
// lies; 0 for any other format.
double PictureFocalPixels(const QString& fileName, int picture, int width, int height,
                          QString* source = nullptr);
