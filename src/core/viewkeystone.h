// A view's keystone correction applied: its picture resampled through it and
// its points carried from one correction to another.
#pragma once

#include "core/timg.h"

// The size of the view's picture as read, before its reduction by dz.
void ViewSizeAsRead(const timg& view, double& width, double& height);

// Resamples the view's picture, as read, through `view.keystone` (nothing to
// do for no correction); the points are left alone. The uncovered corners
// are opaque black. False, the picture unchanged, when the corrected picture
// cannot be allocated.
bool WarpViewPicture(timg& view);

// Carries the placed points of the view (every point but the spare 13, those
// at (-1, -1) left unset) from its present correction to `next`, through the
// picture as read and its reduction dz, and records `next`. The picture is
// not touched: the caller reads it again, or calls RewarpView.
void MoveKeystonePoints(timg& view, const Keystone& next);

// For a view with no file to read again: its corrected picture resampled
// from the present correction to `next`, the points with it. False, nothing
// changed, when the picture cannot be allocated.
bool RewarpView(timg& view, const Keystone& next);
