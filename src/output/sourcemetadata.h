// What an output picture carries from the left source picture: its EXIF,
// made for the output's size, and its ICC colour profile.
#pragma once

#include <QByteArray>

struct tsourcemetadata {
    QByteArray exif; // APP1 payload ("Exif\0\0" and the TIFF structure); empty: none
    QByteArray icc;  // the ICC profile; empty: none, the picture is sRGB
};
