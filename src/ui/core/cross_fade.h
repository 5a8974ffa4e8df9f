// Cross-fades: the 250-millisecond blend that softens every change of a control's look.
//
// A control snapshots the part of its canvas that will change, draws the new look, and hands
// the old snapshot to StartCrossFade; five 50 ms ticks then blend from the old look to the new
// one inside the canvas and invalidate the rectangle. Fifteen slots exist per process; when
// all are busy a fade does not start and the new look shows at once. The system timer of slot
// i is 888 + i on the control's host window. UI thread only; the table is unlocked.
#pragma once

#include <optional>

#include "ui/draw/canvas.h"
#include "ui/draw/geometry.h"

namespace voru {

class UiControl;

// A plain copy of the rectangle of the control's canvas (from its top-left); none when the
// control has no canvas or the bitmap cannot be made.
std::optional<UiCanvas> SnapshotCanvas(UiControl* control, UiRect rect);
// Starts (or restarts from alpha 0) the fade {control, animationId} from `oldSnapshot` to what
// the canvas holds now, over `rect` in canvas coordinates. The snapshot is taken over in
// every case; false when no slot is free or the fade cannot run.
bool StartCrossFade(UiControl* control, int animationId, std::optional<UiCanvas> oldSnapshot,
                    UiRect rect);
// animationId below 1 (or none): every fade of the control; else that one. True if one stopped.
bool StopCrossFade(UiControl* control, std::optional<int> animationId = std::nullopt);
// Runs the next 50 ms step of the fade {control, animationId} at once, as its timer does;
// false when that fade is not running. Tests step fades with it instead of waiting for the
// clock (its timer stays armed: a test that steps a fade does not pump messages meanwhile).
bool StepCrossFade(UiControl* control, int animationId);
// Slots in use, for tests.
int RunningCrossFades();

}  // namespace voru
