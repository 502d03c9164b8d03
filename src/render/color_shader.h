// The colour shader of the renderer: flat colours, tints, grey and negative pictures chosen by
// uniforms rather than by the sprite's own colour, which it ignores.
#pragma once

#include "platform/program.h"

// colorType values of the shader.
enum ColorType {
    kColorPlain = 0,
    kColorGrey = 1,
    kColorNegative = 2,
    kColorTint = 3,  // colorClear 1: flat colour silhouette, else the colour added
    kColorBlack = 4,
    kColorGreyLevel = 5,  // alphaKey in every channel
};

// Uniform locations of the colour shader; -1 where the program lacks one.
struct ColorUniforms {
    int uniColor = -1;
    int colorType = -1;
    int colorClear = -1;
    int alphaKey = -1;

    void Lookup(pf::Program* program);
    // colorType 0, colorClear 0, uniColor (0, 0, 0, 1): what every colour draw leaves behind.
    void Reset(pf::Program* program) const;
};

// Compiled with "a_texCoord" bound to index 2 and linked; retained. nullptr (and a log line)
// without a device or when the driver refuses it.
pf::Program* BuildColorProgram();
