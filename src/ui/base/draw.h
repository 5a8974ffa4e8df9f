// The drawing layer of the toolkit, in one include.
//
// Colours, text styles, images and their streams, GDI+ objects, the off-screen canvas, GDI
// copies and layered presentation, strips and nine-patches, text, and the built-in pictures.
// Nothing here knows about controls; the control base and every control build on it.
#pragma once

#include "ui/base/canvas.h"
#include "ui/base/colour.h"
#include "ui/base/embedded_pictures.h"
#include "ui/base/gdi.h"
#include "ui/base/gdiplus_handles.h"
#include "ui/base/geometry.h"
#include "ui/base/graphics.h"
#include "ui/base/image.h"
#include "ui/base/image_draw.h"
#include "ui/base/memory_stream.h"
#include "ui/base/nine_patch.h"
#include "ui/base/startup.h"
#include "ui/base/strip.h"
#include "ui/base/text_draw.h"
#include "ui/base/text_style.h"
