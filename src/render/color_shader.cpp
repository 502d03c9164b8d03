#include "render/color_shader.h"

#include "platform/log.h"
#include "platform/render_device.h"

namespace {

const char* const kColorVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

// Textures hold premultiplied alpha, so c.rgb is already c.rgb * c.a and the blend is
// (ONE, ONE_MINUS_SRC_ALPHA). The table's "x a" terms scale colour and alpha together, which
// keeps grey (1), black (4) and the plain picture correctly premultiplied. The flat colour (3,
// colorClear 1), the grey level (5) and the negative (2) do not scale by c.a, so where a texel is
// partly transparent (anti-aliased edges) their colour exceeds their alpha and adds light rather
// than covering: that is how the table draws them and it is kept. Fully transparent texels are
// (0, 0, 0, 0) and pass through unchanged by the first rule.
const char* const kColorFragment = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 uniColor;
uniform int colorType;
uniform int colorClear;
uniform float alphaKey;
void main() {
    vec4 c = texture2D(u_texture, v_texCoord);
    float a = uniColor.a;
    if (c.r == 0.0 && c.g == 0.0 && c.b == 0.0) {
        gl_FragColor = c;
    } else if (colorType == 1) {
        float grey = (c.r + c.g + c.b) / 3.0 * a;
        gl_FragColor = vec4(grey, grey, grey, c.a * a);
    } else if (colorType == 2) {
        gl_FragColor = vec4(a - c.r, a - c.g * a, a - c.b * a, c.a * a);
    } else if (colorType == 3 && colorClear == 1) {
        gl_FragColor = vec4(uniColor.rgb * a, c.a * a);
    } else if (colorType == 3) {
        gl_FragColor = vec4(c.rgb * a + uniColor.rgb * a, c.a * a);
    } else if (colorType == 4) {
        gl_FragColor = vec4(0.0, 0.0, 0.0, c.a * a);
    } else if (colorType == 5) {
        gl_FragColor = vec4(alphaKey, alphaKey, alphaKey, c.a * a);
    } else {
        gl_FragColor = c;
    }
}
)";

}  // namespace

void ColorUniforms::Lookup(pf::Program* program) {
    if (!program) return;
    uniColor = program->uniformLocation("uniColor");
    colorType = program->uniformLocation("colorType");
    colorClear = program->uniformLocation("colorClear");
    alphaKey = program->uniformLocation("alphaKey");
}

void ColorUniforms::Reset(pf::Program* program) const {
    if (!program) return;
    program->setUniform(colorType, kColorPlain);
    program->setUniform(colorClear, 0);
    program->setUniform(uniColor, 0.0f, 0.0f, 0.0f, 1.0f);
}

pf::Program* BuildColorProgram() {
    pf::Program* program = pf::Program::create(kColorVertex, kColorFragment);
    if (!program) return nullptr;
    program->bindAttribLocation(pf::kAttribTexCoordName, pf::kAttribTexCoord);
    if (!program->link()) {
        pf::Log("graphics: the colour shader does not link");
        return nullptr;
    }
    program->retain();
    return program;
}
