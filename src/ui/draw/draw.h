// The drawing layer of the toolkit, in one include.
//
// Colours, text styles, images and their streams, GDI+ objects, the off-screen canvas, GDI
// copies and layered presentation, strips and nine-patches, text, the built-in pictures and
// the PNG writer. Nothing here knows about controls; the control base and every control build
// on it.
#pragma once

#include "ui/draw/canvas.h"
#include "ui/draw/colour.h"
#include "ui/draw/embedded_pictures.h"
#include "ui/draw/gdi.h"
#include "ui/draw/gdiplus_handles.h"
#include "ui/draw/geometry.h"
#include "ui/draw/graphics.h"
#include "ui/draw/image.h"
#include "ui/draw/image_draw.h"
#include "ui/draw/memory_stream.h"
#include "ui/draw/nine_patch.h"
#include "ui/draw/png_writer.h"
#include "ui/draw/startup.h"
#include "ui/draw/strip.h"
#include "ui/draw/text_draw.h"
#include "ui/draw/text_style.h"
