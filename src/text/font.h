// Font (g_Font): the registered fonts and text drawing.
#pragma once

class Font {
public:
    Font() = default;
};
