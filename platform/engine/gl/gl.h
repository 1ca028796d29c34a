// The GL headers the engine draws with: OpenGL ES 2 and its extensions (Mesa on Linux, the
// device's driver on a phone).
#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
