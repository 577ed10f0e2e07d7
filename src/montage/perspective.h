// The keystone corrections of the views: set by hand, from the automatic
// alignment's fit, or cancelled; the points follow and the pair is read again.
#pragma once

#include "core/timg.h"

class talignhost;

// The largest correction a view may be given by hand, in degrees.
constexpr double kMaxHandKeystoneDegrees = 20.0;
// The step of the perspective fields, in degrees.
constexpr double kKeystoneStepDegrees = 0.05;

// The focal length, in pixels, a correction of the view takes: the one it
// carries, else its camera's from the file's EXIF, else DefaultFocal.
double ViewFocal(const timg& view);

// The focal length, in pixels, of the view's camera from the file's EXIF;
// 0 when the file does not say.
double CameraFocal(const timg& view);

// Both views' corrections at once (the pair read again once, unless
// `readAgain` is false: the caller reads it next): true when they were
// applied. A correction beyond the hand limit, or not finite, is refused and
// nothing changes.
bool SetPairKeystones(talignhost& host, const Keystone& left, const Keystone& right,
                      bool readAgain = true);

// One view's correction by hand, in degrees; its focal length from ViewFocal.
bool SetViewKeystone(talignhost& host, bool left, double yawDegrees, double pitchDegrees);

// Both views back to no correction (the existing cancellations call it);
// `readAgain` as for SetPairKeystones.
void CancelKeystones(talignhost& host, bool readAgain = true);
