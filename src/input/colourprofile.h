// Colour profiles of the pictures: an ICC profile checked as lcms2 reads it,
// carried by a decoded picture to the view it fills, and the right view's
// colours converted to the left view's profile so both views match.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class timg;

// lcms2 reads `icc` as a profile for RGB pictures; otherwise false and the
// reason, in a few French words, in `problem` when given.
bool UsableIccProfile(const QByteArray& icc, QString* problem = nullptr);

// Gives a decoded picture the profile of its file (its colour space), so
// the view it fills knows it. A profile that cannot be used leaves the
// picture as stored, without profile (sRGB), and says why in `problem`; a
// grey or CMYK profile (the decoded picture is RGB) is left out silently.
void AttachIccProfile(QImage& picture, const QByteArray& icc, QString* problem);

// The ICC profile a picture carries (its colour space), empty for none.
QByteArray PictureIccProfile(const QImage& picture);

// The pixels of a 32-bit picture (B, G, R, A) converted from profile `from`
// to profile `to` (either empty: sRGB), alpha kept. False, the pixels as
// they were, when either profile cannot be read.
bool ConvertColours(QImage& picture, const QByteArray& from, const QByteArray& to);

// The right view's colours put into the left view's profile when the two
// differ; the right view's record then names the left view's profile. A
// profile that cannot be read leaves the pixels as they are. Nothing for an
// empty view.
void MatchRightViewColours(const timg& left, timg& right);
