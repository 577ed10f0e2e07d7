// A camera's EXIF structure adjusted for an output without moving what it
// holds: every value stays at its offset (maker notes keep theirs), the
// orientation and pixel size are rewritten in place, the thumbnail's IFD is
// unlinked and cut off when it ends the structure, and a tag the output
// needs that the camera did not write goes into an IFD rebuilt at the end.
#pragma once

#include <QByteArray>

// `tiff`: the TIFF structure an EXIF APP1 segment holds after "Exif\0\0"
// (byte order mark first). Returns it for a picture of width x height,
// tagged Orientation 1, without thumbnail; empty when `tiff` cannot be
// walked or the result would not fit in one APP1 segment.
QByteArray ExifForOutput(const QByteArray& tiff, int width, int height);
