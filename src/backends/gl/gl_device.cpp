/*
 * Turns quads, primitives, clears and clips into OpenGL ES 2.0 calls, collecting quads in open
 * batches so that those with the same texture, program and blend go out in one draw. A quad passes
 * from drawQuad through enqueueQuad into a batch and reaches GL in drawBatch when flushBatches
 * empties the list. Whatever would change how batched quads look, such as a new uniform, clip or
 * surface, has to flush them first. Bound texture, program, blend, scissor and attribute arrays
 * are mirrored in members to skip needless calls, so GL state must not be changed without updating
 * them. Coordinates arrive in points and are mapped to pixels by the current surface, which is the
 * screen (target 0) or an offscreen target.
 */
#include "backends/gl/gl_device.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/log.h"

namespace pf {

namespace {

// Vertices are copied to GL byte for byte with this size as the stride; 8 + 8 + 4 = 20 leaves no
// room for padding.
static_assert(sizeof(Vertex) == 20, "Vertex is uploaded as it is: 2 + 2 floats and RGBA8");
// The highest corner index is kBatchQuads * 4 - 1 and has to fit a GLushort: 16384 quads would end
// exactly at 65535.
static_assert(GlDevice::kBatchQuads * 4 <= 65536, "quad indices are 16-bit");

#ifndef NDEBUG
// Each glGetError call returns one recorded error, so the loop drains several; the cap of 8 ends
// it even if the driver never reports GL_NO_ERROR.
void CheckGlErrors(const char* where) {
    for (int i = 0; i < 8; ++i) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) return;
        Log("gl: error 0x%04x after %s", error, where);
    }
}
#define PF_GL_CHECK(where) CheckGlErrors(where)
#else
#define PF_GL_CHECK(where) ((void)0)
#endif

// Only two floats are fed to a_position; GL fills in z = 0 and w = 1, and that w is what makes the
// matrix's translation count.
const char* const kTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The result is texture times vertex colour, so its alpha is 1 only when both alphas are; drawQuad
// relies on this when it drops blending.
const char* const kTextureColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

const char* const kColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_MVPMatrix * a_position;
    v_color = a_color;
}
)";

const char* const kColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// The layer onto a window: a texel centre for each pixel, so the coordinates need more than half
// precision at a 1920-pixel side.
const char* const kCopyVertex = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying highp vec2 v_texCoord;
void main() {
    gl_Position = a_position;
    v_texCoord = a_texCoord;
}
)";

// GLSL ES has no default float precision in fragment shaders, so the varying has to state its own.
const char* const kCopyFragment = R"(
varying highp vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// Compiles one shader; 0 and the info log in `error` when it fails.
GLuint CompileShader(GLenum type, const std::string& source, std::string* error) {
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    // The null length array tells GL that the text is zero-terminated. GL copies the source, so
    // `text` need not outlive the call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero and is 0 when there is no log; one
    // character at least keeps &log[0] a real element. The resize below cuts the string at the
    // terminator.
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, &log[0]);
    log.resize(std::strlen(log.c_str()));
    if (error) {
        *error = type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ";
        *error += log.empty() ? "compile failed" : log;
    }
    glDeleteShader(shader);
    return 0;
}

// Column-major orthographic projection of x l..r, y b..t onto -1..1.
void Ortho(float l, float r, float b, float t, float out[16]) {
    std::fill(out, out + 16, 0.0f);
    // With l = 0 and r = 800 the scale is 0.0025 and the offset out[12] is -1, so x = 0 lands on
    // -1, 400 on 0 and 800 on 1. Passing b and t swapped negates out[5] and mirrors y. Equal edges
    // would divide by zero, so callers pass a real extent.
    out[0] = 2.0f / (r - l);
    out[5] = 2.0f / (t - b);
    out[10] = -1.0f;
    out[12] = -(r + l) / (r - l);
    out[13] = -(t + b) / (t - b);
    out[15] = 1.0f;
}

GLenum GlMode(Primitive kind) {
    switch (kind) {
        case Primitive::kTriangles:
            return GL_TRIANGLES;
        case Primitive::kLines:
            return GL_LINES;
        case Primitive::kLineLoop:
            return GL_LINE_LOOP;
        case Primitive::kTriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Pixel edges that cover [a, b] points at `scale` pixels per point; the slack keeps float noise
// of an exact edge from adding a whole pixel.
void CoverPixels(float a, float b, float scale, int* lo, int* hi) {
    // At scale 1.5 the span 10..20.3 is 15..30.45 and becomes pixels 15..31. An edge that should
    // be 30 but comes out as 30.0004 drops to 29.9994 and still rounds up to 30, not 31.
    constexpr float kSlack = 1e-3f;
    *lo = static_cast<int>(std::floor(a * scale + kSlack));
    *hi = static_cast<int>(std::ceil(b * scale - kSlack));
    // Keeps the size at zero or more, since glScissor rejects a negative width or height.
    if (*hi < *lo) *hi = *lo;
}

bool AllOpaque(const uint8_t* rgba, size_t pixels) {
    // ANDing leaves 255 only if every alpha has all its bits set: one 254 among them gives 254.
    unsigned all = 255;
    for (size_t i = 0; i < pixels; ++i) all &= rgba[i * 4 + 3];
    return all == 255;
}

constexpr BlendFunc kBlendReplace{kBlendOne, kBlendZero};

// The fragment of a premultiplied or straight blend whose alpha is 1 replaces what is below.
bool BlendOfOpaqueIsReplace(BlendFunc blend) {
    return blend == kBlendAlphaPremultiplied || blend == kBlendAlphaNonPremultiplied;
}

// The GL objects behind a target: its framebuffer and the texture drawn into.
void DeleteTargetObjects(const TargetTable::Entry& target) {
    const GLuint framebuffer = target.framebuffer;
    const GLuint texture = target.texture;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
}

}  // namespace

// Needs a current GL context. Both buffers stay bound from here on, and drawBatch and
// drawPrimitive upload without binding them again.
GlDevice::GlDevice() {
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // Corners come bottom-left, bottom-right, top-left, top-right.
    std::vector<GLushort> indices(static_cast<size_t>(kBatchQuads) * 6);
    for (int q = 0; q < kBatchQuads; ++q) {
        const auto base = static_cast<GLushort>(q * 4);
        GLushort* out = &indices[static_cast<size_t>(q) * 6];
        // Quad 1 has base 4 and gets 4 5 6 and 6 5 7: the triangles share the bottom-right to
        // top-left diagonal and wind the same way.
        out[0] = base;
        out[1] = static_cast<GLushort>(base + 1);
        out[2] = static_cast<GLushort>(base + 2);
        out[3] = static_cast<GLushort>(base + 2);
        out[4] = static_cast<GLushort>(base + 1);
        out[5] = static_cast<GLushort>(base + 3);
    }
    // The pattern is the same for all batches, so it is uploaded once and each draw uses as much
    // of its start as it needs.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);

    glGetFloatv(GL_ALIASED_LINE_WIDTH_RANGE, lineWidthRange_);
    // createTexture checks sizes against this limit, so it has to be read before the white texture
    // is made below.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);  // target projections are mirrored
    glDisable(GL_SCISSOR_TEST);
    // boundBlend_ starts as replacing, which is drawn without blending.
    glDisable(GL_BLEND);

    // bindTexture puts this texel in wherever the texture is 0, and white times the vertex colour
    // is the vertex colour.
    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = createTexture(1, 1, white);

    // A failed build leaves 0 here and the device still comes up; findProgram then finds nothing,
    // and the draws that need the program are dropped.
    textureColorProgram_ = buildProgram(kTextureColorVertex, kTextureColorFragment, "texture");
    colorProgram_ = buildProgram(kColorVertex, kColorFragment, "color");
    // Without high precision in fragment shaders the copy could land between texels.
    GLint range[2] = {0, 0};
    GLint precision = 0;
    glGetShaderPrecisionFormat(GL_FRAGMENT_SHADER, GL_HIGH_FLOAT, range, &precision);
    // GL reports precision as a number of bits: 23 is that of a 32-bit float, and 0 means that
    // fragment shaders have no high precision at all.
    layerSupported_ = precision >= 23;
    PF_GL_CHECK("device setup");
}

// The context must still be current. Quads left in open batches are discarded, not drawn, and GL
// ignores the name 0 for objects that were never made.
GlDevice::~GlDevice() {
    for (const auto& entry : targets_.entries()) DeleteTargetObjects(entry.second);
    glDeleteFramebuffers(1, &layerFramebuffer_);
    glDeleteTextures(1, &layerTexture_);
    // The built-in programs are in this table as well, and destroyProgram would refuse them, so
    // they are deleted directly.
    for (auto& entry : programs_) glDeleteProgram(entry.second.gl);
    glDeleteTextures(1, &whiteTexture_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
}

ProgramId GlDevice::buildProgram(const char* vertex, const char* fragment, const char* name) {
    std::string error;
    const ProgramId id = createProgram(vertex, fragment, &error);
    if (!id) {
        Log("gl: built-in %s program: %s", name, error.c_str());
        return 0;
    }
    // Attribute locations take effect at the next link, so they are bound before linkProgram. GL
    // ignores a bound name that the shader does not declare.
    bindAttribLocation(id, kAttribPositionName, kAttribPosition);
    bindAttribLocation(id, kAttribColorName, kAttribColor);
    bindAttribLocation(id, kAttribTexCoordName, kAttribTexCoord);
    if (!linkProgram(id, &error)) {
        Log("gl: built-in %s program: %s", name, error.c_str());
        destroyProgram(id);
        return 0;
    }
    return id;
}

bool GlDevice::readyCopyProgram() {
    // Built on first need: a screen in a texture takes the layer back by a copy, never by a
    // program, and each linked program keeps the driver's compiled code resident.
    if (!copyProgram_) copyProgram_ = buildProgram(kCopyVertex, kCopyFragment, "copy");
    // A failed build leaves copyProgram_ at 0, so the next call tries again.
    return copyProgram_ != 0;
}

// Points target 0 at another framebuffer. Pending quads are flushed first because they were meant
// for the old one. The frame's size and view stay as they are until the next beginFrame.
void GlDevice::setScreenFramebuffer(uint32_t framebuffer, int width, int height, uint32_t texture) {
    flushScreen();
    forgetLayer();
    screenTexture_ = texture;
    screenFramebuffer_ = framebuffer;
    screenWidth_ = width;
    screenHeight_ = height;
    frame_.framebuffer = framebuffer;
    // Inside a target the binding is left alone; endTarget picks up the new framebuffer from
    // frame_.
    if (targets_.current() == 0) {
        current_.framebuffer = framebuffer;
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
}

// --- Textures ---

TextureId GlDevice::createTexture(int width, int height, const uint8_t* rgba) {
    // Refused before a GL name is generated, so there is nothing to clean up. A null `rgba` is
    // allowed: it reserves storage with undefined contents, which is what createTarget asks for.
    if (width <= 0 || height <= 0 || width > maxTextureSize_ || height > maxTextureSize_) {
        Log("gl: texture of %d x %d pixels refused (at most %d)", width, height, maxTextureSize_);
        return 0;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The new texture displaces the one bound before, so the mirror has to follow or a later
    // bindTexture would skip a bind it needs.
    boundTexture_ = texture;
    // GL's default minifying filter wants mipmaps, and without them the texture would sample as
    // black. ES 2.0 also demands clamped edges when a side is not a power of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Rows go up as given: row 0 (the top) lands at t = 0, which is v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    PF_GL_CHECK("texture upload");
    forgetTexture(texture);  // a name GL hands out again is another picture
    // A texture without initial pixels belongs to a target, where later draws can leave any alpha,
    // so it never counts as opaque.
    if (rgba && AllOpaque(rgba, static_cast<size_t>(width) * height)) {
        opaqueTextures_.insert(texture);
    } else {
        opaqueTextures_.erase(texture);  // a name GL hands out again
    }
    return texture;
}

void GlDevice::destroyTexture(TextureId id) {
    if (id == 0 || id == whiteTexture_) return;
    // A target's texture is still attached to its framebuffer, so the two go together in
    // destroyTarget.
    if (const TargetId owner = targets_.owner(id)) {
        Log("gl: texture %u belongs to target %u; destroy the target instead", id, owner);
        return;
    }
    forgetTexture(id);
    // Batches hold only the texture's name, so their quads have to be drawn while it still exists.
    if (batchUses(id)) flushBatches();
    // GL drops the binding of a deleted texture by itself; the mirror must not claim that it is
    // still there.
    if (boundTexture_ == id) boundTexture_ = 0;
    opaqueTextures_.erase(id);
    const GLuint texture = id;
    glDeleteTextures(1, &texture);
}

void GlDevice::bindTexture(TextureId texture) {
    const GLuint name = texture ? texture : whiteTexture_;
    if (boundTexture_ == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    boundTexture_ = name;
}

// --- Programs ---

ProgramId GlDevice::createProgram(const std::string& vertexSource,
                                  const std::string& fragmentSource, std::string* error) {
    const GLuint vertex = CompileShader(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    const GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        // The vertex shader is not attached to a program yet, so nothing else would free it.
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attached shaders live on with the program, so a relink still finds them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    // The GL name doubles as the ProgramId, so an id may come back after destroyProgram.
    programs_[program].gl = program;
    return program;
}

GlDevice::ProgramState* GlDevice::findProgram(ProgramId id) {
    auto it = programs_.find(id);
    return it == programs_.end() ? nullptr : &it->second;
}

void GlDevice::bindAttribLocation(ProgramId program, const char* name, int index) {
    ProgramState* p = findProgram(program);
    if (!p || !name || index < 0) return;
    glBindAttribLocation(p->gl, static_cast<GLuint>(index), name);
}

bool GlDevice::linkProgram(ProgramId program, std::string* error) {
    ProgramState* p = findProgram(program);
    if (!p) {
        if (error) *error = "no such program";
        return false;
    }
    if (program == textureColorProgram_ || program == colorProgram_) stopMatching();
    // Batched quads belong to the program as it was linked before; locations and uniform values
    // can differ after the relink.
    if (batchUsesProgram(program)) flushBatches();
    glLinkProgram(p->gl);
    GLint ok = GL_FALSE;
    glGetProgramiv(p->gl, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p->gl, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(p->gl, length, nullptr, &log[0]);
        log.resize(std::strlen(log.c_str()));
        if (error) *error = "link: " + (log.empty() ? std::string("failed") : log);
        // The entry stays in the table so that linking can be tried again; until then enqueueQuad
        // drops its quads and uniformLocation returns -1.
        p->linked = false;
        return false;
    }
    p->linked = true;
    // A name the program does not use gives -1, which setAttributes and useProgram skip.
    p->aPosition = glGetAttribLocation(p->gl, kAttribPositionName);
    p->aColor = glGetAttribLocation(p->gl, kAttribColorName);
    p->aTexCoord = glGetAttribLocation(p->gl, kAttribTexCoordName);
    p->uMvp = glGetUniformLocation(p->gl, kUniformMvpName);
    // Linking resets every uniform: the stored values and the projection go again.
    p->mvpSerial = 0;
    for (auto& stored : p->uniforms) stored.dirty = true;
    const GLint sampler = glGetUniformLocation(p->gl, kUniformTextureName);
    // glUniform1i acts on the program in use, so this one is bound first and the mirror updated.
    // The value is unit 0, the unit the constructor made active, and it holds until the next link.
    if (sampler >= 0) {
        glUseProgram(p->gl);
        boundProgram_ = p->gl;
        glUniform1i(sampler, 0);
    }
    PF_GL_CHECK("link");
    return true;
}

int GlDevice::uniformLocation(ProgramId program, const char* name) {
    ProgramState* p = findProgram(program);
    if (!p || !p->linked || !name) return -1;
    return glGetUniformLocation(p->gl, name);
}

// Only stores the value. useProgram sends it when the program next draws, so the program need not
// be bound here.
void GlDevice::setUniform(ProgramId program, const UniformValue& value) {
    ProgramState* p = findProgram(program);
    if (!p || value.location < 0) return;
    ProgramState::Stored* slot = nullptr;
    for (auto& stored : p->uniforms) {
        if (stored.value.location == value.location) {
            slot = &stored;
            break;
        }
    }
    // Returning before the flush matters: setting the same value before each sprite must not break
    // up the batches.
    if (slot && slot->value == value) return;
    // Quads already batched keep the value they were drawn with, and so do those held back.
    if (program == textureColorProgram_ || program == colorProgram_) stopMatching();
    if (batchUsesProgram(program)) flushBatches();
    if (!slot) {
        p->uniforms.push_back({value, true});
    } else {
        slot->value = value;
        slot->dirty = true;
    }
}

void GlDevice::destroyProgram(ProgramId program) {
    // drawQuad and drawPrimitive count on these ids. buildProgram can still drop a program that
    // failed to link, because its id has not been stored in a member yet.
    if (program == textureColorProgram_ || program == colorProgram_ || program == copyProgram_)
        return;
    ProgramState* p = findProgram(program);
    if (!p) return;
    if (batchUsesProgram(program)) flushBatches();
    // GL may hand the same name out again, and a stale mirror would then make useProgram skip the
    // bind.
    if (boundProgram_ == p->gl) boundProgram_ = 0;
    glDeleteProgram(p->gl);
    programs_.erase(program);
}

// Uniform calls act on the bound program, so the bind comes first. Every program holds its own
// copy of the matrix and remembers the serial it was sent with; setProjection only raises
// mvpSerial_, and each program catches up when it next draws.
void GlDevice::useProgram(ProgramState& program) {
    if (boundProgram_ != program.gl) {
        glUseProgram(program.gl);
        boundProgram_ = program.gl;
    }
    if (program.uMvp >= 0 && program.mvpSerial != mvpSerial_) {
        glUniformMatrix4fv(program.uMvp, 1, GL_FALSE, mvp_);
        program.mvpSerial = mvpSerial_;
    }
    for (auto& stored : program.uniforms) {
        if (!stored.dirty) continue;
        const UniformValue& u = stored.value;
        switch (u.type) {
            case UniformValue::kInt:
                glUniform1i(u.location, u.i);
                break;
            case UniformValue::kFloat:
                glUniform1f(u.location, u.f[0]);
                break;
            case UniformValue::kVec4:
                glUniform4fv(u.location, 1, u.f);
                break;
        }
        stored.dirty = false;
    }
}

void GlDevice::setAttributes(const ProgramState& program) {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    uint32_t wanted = 0;
    // `offset` is a byte position in the bound vertex buffer that GL takes in the form of a
    // pointer. Locations the program lacks are left out of `wanted`.
    auto feed = [&](int location, GLint size, GLenum type, GLboolean normalized, size_t offset) {
        if (location < 0 || location >= 32) return;
        glVertexAttribPointer(static_cast<GLuint>(location), size, type, normalized, stride,
                              reinterpret_cast<const void*>(offset));
        wanted |= 1u << location;
    };
    feed(program.aPosition, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, x));
    feed(program.aTexCoord, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, u));
    // Normalized bytes reach the shader as 0..1: 255 becomes 1.0.
    feed(program.aColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
    // Only arrays whose state differs are switched: with 0b111 enabled and 0b011 wanted the XOR is
    // 0b100, so just array 2 is disabled.
    const uint32_t changed = wanted ^ attribMask_;
    for (GLuint i = 0; changed >> i; ++i) {
        if (!(changed & (1u << i))) continue;
        if (wanted & (1u << i)) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
        }
    }
    attribMask_ = wanted;
}

void GlDevice::applyBlend(BlendFunc blend) {
    if (blend == boundBlend_) return;
    // Replacing needs no blending at all; GL then writes the fragment as it is.
    const bool replace = blend == kBlendReplace;
    if (replace != (boundBlend_ == kBlendReplace)) {
        if (replace) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
        }
    }
    // Once replacing has been recorded, boundBlend_ no longer tells which factors GL holds, so
    // they are set again even if they were the same before.
    if (!replace) glBlendFunc(blend.src, blend.dst);
    boundBlend_ = blend;
}

// --- Frames ---

void GlDevice::bindSurface(const Surface& surface) {
    glBindFramebuffer(GL_FRAMEBUFFER, surface.framebuffer);
    // A surface without a size keeps the viewport that was set before it.
    if (surface.width > 0 && surface.height > 0) {
        glViewport(0, 0, surface.width, surface.height);
    }
}

void GlDevice::setProjection(const Surface& surface) {
    // An extent of 1 stands in for an empty view, so that Ortho never divides by zero.
    const float w = surface.viewW > 0 ? surface.viewW : 1.0f;
    const float h = surface.viewH > 0 ? surface.viewH : 1.0f;
    // A flipped surface puts the view's top at window row 0, which is v = 0 in its texture. A
    // target therefore samples the same way up as an uploaded picture, whose top row comes first.
    if (surface.flipped) {
        Ortho(0, w, h, 0, mvp_);
    } else {
        Ortho(0, w, 0, h, mvp_);
    }
    ++mvpSerial_;
}

// 1920 pixels over a view 960 points wide give 2. Only the horizontal scale is used.
float GlDevice::pixelsPerPoint() const {
    return current_.viewW > 0 ? static_cast<float>(current_.width) / current_.viewW : 1.0f;
}

void GlDevice::beginFrame(int framebufferWidth, int framebufferHeight, float viewWidth,
                          float viewHeight) {
    // Quads left over from before still need the old projection and framebuffer, so they go out
    // before either changes.
    flushScreen();
    if (targets_.current())
        Log("gl: frame began inside target %u; the target is ended", targets_.current());
    frame_.framebuffer = screenFramebuffer_;
    frame_.width = framebufferWidth;
    frame_.height = framebufferHeight;
    // Without a view size one point is one pixel.
    frame_.viewW = viewWidth > 0 ? viewWidth : static_cast<float>(framebufferWidth);
    frame_.viewH = viewHeight > 0 ? viewHeight : static_cast<float>(framebufferHeight);
    frame_.flipped = false;
    current_ = frame_;
    targets_.end();
    bindSurface(frame_);
    setProjection(frame_);
    // A clip lasts across frames until it is switched off; the new view may size it anew.
    applyScissor(scissorBox(frame_, frameScissorOn_, frameScissor_));
    drawCalls_ = 0;
}

void GlDevice::clear(Color4F color) {
    const bool screen = targets_.current() == 0;
    if (screen) endOpening();
    // Quads batched earlier are drawn before the clear; left in the batch they would appear on top
    // of it.
    flushBatches();
    if (screen) {
        startOpening(color);
        // The layer would cover the whole screen: clear only if it does not come after all.
        if (matching_ && frame_.width == screenWidth_ && frame_.height == screenHeight_) {
            clearPending_ = true;
            return;
        }
    }
    clearNow(color);
}

void GlDevice::clearNow(Color4F color) {
    // glClear obeys the scissor test, so the test is lifted for the call and the whole surface is
    // cleared. It is restored at once, which is why boundScissor_ stays as it is.
    if (boundScissor_.enabled) glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (boundScissor_.enabled) glEnable(GL_SCISSOR_TEST);
}

bool GlDevice::batchUses(TextureId texture) const {
    // Only the first openBatches_ slots count; the ones after them still carry the state of
    // batches already drawn.
    for (int i = 0; i < openBatches_; ++i)
        if (batches_[i].texture == texture) return true;
    return false;
}

bool GlDevice::batchUsesProgram(ProgramId program) const {
    for (int i = 0; i < openBatches_; ++i)
        if (batches_[i].program == program) return true;
    return false;
}

void GlDevice::drawQuad(const Vertex corners[4], TextureId texture, ProgramId program,
                        BlendFunc blend) {
    // Resolved before anything compares programs, so that 0 and the built-in id share batches.
    if (program == 0) program = textureColorProgram_;
    // Fills keep their blend: they are small, and a blend-less variant of the colour program
    // would be one more shader for the driver to compile whenever a new fill first shows.
    const bool opaqueSource =
        program == textureColorProgram_ && (texture == 0 || opaqueTextures_.count(texture));
    if (opaqueSource && BlendOfOpaqueIsReplace(blend) &&
        (corners[0].color.a & corners[1].color.a & corners[2].color.a & corners[3].color.a) ==
            0xFF) {
        // The blend is part of a batch's state, so opaque quads of either alpha blend on one
        // texture now share a batch as well.
        blend = kBlendReplace;
    }
    if (recording_ && targets_.current() == 0 && openingTakes(corners, texture, program, blend))
        return;
    enqueueQuad(corners, texture, program, blend);
}

GlDevice::QuadBox GlDevice::BoxOf(const Vertex corners[4]) {
    // Corners may be rotated or mirrored, so no corner can be taken for the minimum.
    QuadBox box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int i = 1; i < 4; ++i) {
        box.x0 = std::min(box.x0, corners[i].x);
        box.x1 = std::max(box.x1, corners[i].x);
        box.y0 = std::min(box.y0, corners[i].y);
        box.y1 = std::max(box.y1, corners[i].y);
    }
    return box;
}

void GlDevice::enqueueQuad(const Vertex corners[4], TextureId texture, ProgramId program,
                           BlendFunc blend) {
    const auto [x0, y0, x1, y1] = BoxOf(corners);
    // Newest first: the first batch of this state that no later batch's quads stand between.
    // Boxes that merely touch count as meeting, so that no pixel on a shared edge is in doubt.
    Batch* into = nullptr;
    // Joining an older batch draws the quad before every batch opened since, which goes unseen
    // only if it touches none of them. With open batches A and B, a quad of A's state clear of B's
    // box joins A; if it meets B, it opens a third batch.
    for (int i = openBatches_ - 1; i >= 0; --i) {
        Batch& b = batches_[i];
        if (b.texture == texture && b.program == program && b.blend == blend) {
            // A full batch also ends the search with `into` unset, and the new batch opened after
            // it keeps the order.
            if (b.vertices.size() < static_cast<size_t>(kBatchQuads) * 4) into = &b;
            break;
        }
        // The box spans all quads of the batch, so this may stop at a gap between them; that costs
        // an extra draw but never the order.
        if (x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1) break;
    }
    if (!into) {
        const ProgramState* p = findProgram(program);
        // Checked only when a batch opens. Quads that join one need no check, because linkProgram
        // and destroyProgram flush a program's batches before its state changes.
        if (!p || !p->linked) {
            if (!loggedBadProgram_) {
                Log("gl: draws with program %u dropped: it is unknown or not linked", program);
                loggedBadProgram_ = true;
            }
            return;
        }
        // With every slot taken all batches are drawn, and openBatches_ is back at 0 for the line
        // below.
        if (openBatches_ == kOpenBatches) flushBatches();
        into = &batches_[openBatches_++];
        into->texture = texture;
        into->program = program;
        into->blend = blend;
        into->x0 = x0;
        into->x1 = x1;
        into->y0 = y0;
        into->y1 = y1;
        // Room for a full batch at once: the array never grows while frames are drawn.
        if (into->vertices.capacity() == 0)
            into->vertices.reserve(static_cast<size_t>(kBatchQuads) * 4);
    } else {
        into->x0 = std::min(into->x0, x0);
        into->x1 = std::max(into->x1, x1);
        into->y0 = std::min(into->y0, y0);
        into->y1 = std::max(into->y1, y1);
    }
    into->vertices.insert(into->vertices.end(), corners, corners + 4);
}

void GlDevice::drawPrimitive(Primitive kind, const Vertex* vertices, int count, float lineWidth,
                             BlendFunc blend) {
    // A four-point fan goes through the batches like a sprite. The index pattern 0 1 2, 2 1 3 over
    // the reordered corners draws vertices 1 0 2 and 2 0 3.
    if (kind == Primitive::kTriangleFan && count == 4 && vertices) {
        // The fan's triangles (0 1 2) and (0 2 3) are the quad's two, on the same diagonal.
        const Vertex corners[4] = {vertices[1], vertices[0], vertices[2], vertices[3]};
        drawQuad(corners, 0, colorProgram_, blend);
        return;
    }
    // Other primitives are drawn at once, so everything queued before them has to reach GL first.
    flushScreen();
    ProgramState* p = findProgram(colorProgram_);
    if (!p || !vertices || count <= 0) return;
    useProgram(*p);
    applyBlend(blend);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), vertices,
                 GL_STREAM_DRAW);
    setAttributes(*p);
    if (kind == Primitive::kLines || kind == Primitive::kLineLoop) {
        // The width is given in points: 2 points at 1.5 pixels per point ask for 3 pixels. A
        // driver whose range is 1..1 still draws 1.
        const float pixels = lineWidth * pixelsPerPoint();
        glLineWidth(std::min(std::max(pixels, lineWidthRange_[0]), lineWidthRange_[1]));
    }
    glDrawArrays(GlMode(kind), 0, count);
    ++drawCalls_;
    PF_GL_CHECK("primitive");
}

void GlDevice::drawBatch(Batch& batch) {
    ProgramState* p = findProgram(batch.program);
    if (p) {
        useProgram(*p);
        applyBlend(batch.blend);
        bindTexture(batch.texture);
        // Specifying the whole store anew, rather than writing into it, lets the driver keep the
        // old data for draws it has not finished.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(Vertex)),
                     batch.vertices.data(), GL_STREAM_DRAW);
        setAttributes(*p);
        // Four vertices make one quad of six indices: 40 vertices are 10 quads and 60 indices. The
        // null pointer means offset 0 in the bound index buffer.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.vertices.size() / 4 * 6),
                       GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
    }
    // Cleared even when the program is gone, so that the slot starts empty. clear() keeps the
    // capacity, and enqueueQuad can refill the slot without allocating.
    batch.vertices.clear();
}

void GlDevice::flush() {
    // Comes first so that any quads it releases into the batches are drawn by the flush that
    // follows.
    stopMatching();
    flushBatches();
}

void GlDevice::flushScreen() {
    if (targets_.current() == 0) endOpening();
    flushBatches();
}

void GlDevice::flushBatches() {
    if (openBatches_ == 0) return;
    // Drawn in the order they were opened; enqueueQuad's overlap test depends on it.
    for (int i = 0; i < openBatches_; ++i) drawBatch(batches_[i]);
    openBatches_ = 0;
    PF_GL_CHECK("flush");
}

void GlDevice::endFrame() {
    flushScreen();
    // Hands the frame to the driver as a swap would: a context that is never swapped (headless)
    // otherwise queues every frame's commands and their vertex data until the end.
    glFlush();
    // Taken after the flush, so that the frame's last batches are counted.
    drawCallsLastFrame_ = drawCalls_;
}

// --- Scissor ---

GlDevice::ScissorBox GlDevice::scissorBox(const Surface& surface, bool enabled, Rect rect) const {
    ScissorBox box;
    // Returns the default box, the same one beginTarget uses to lift the clip.
    if (!enabled || surface.viewW <= 0 || surface.viewH <= 0) return box;
    // A negative size means the rectangle extends the other way: x = 50, w = -20 becomes x = 30, w
    // = 20.
    if (rect.w < 0) {
        rect.x += rect.w;
        rect.w = -rect.w;
    }
    if (rect.h < 0) {
        rect.y += rect.h;
        rect.h = -rect.h;
    }
    const float sx = static_cast<float>(surface.width) / surface.viewW;
    const float sy = static_cast<float>(surface.height) / surface.viewH;
    // A flipped surface counts window rows from its top edge.
    const float bottom = surface.flipped ? surface.viewH - (rect.y + rect.h) : rect.y;
    int x0, x1, y0, y1;
    CoverPixels(rect.x, rect.x + rect.w, sx, &x0, &x1);
    // On a flipped surface 100 points high, a rectangle at y = 10 with height 20 has bottom = 70
    // and covers rows 70..90 at scale 1, which is where the mirrored projection draws it.
    CoverPixels(bottom, bottom + rect.h, sy, &y0, &y1);
    box.enabled = true;
    box.x = x0;
    box.y = y0;
    box.w = x1 - x0;
    box.h = y1 - y0;
    return box;
}

// Takes effect in GL at once and flushes nothing, so callers have to draw their batched quads
// beforehand.
void GlDevice::applyScissor(const ScissorBox& box) {
    if (box.enabled != boundScissor_.enabled) {
        if (box.enabled) {
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    if (box.enabled && !(box == boundScissor_)) glScissor(box.x, box.y, box.w, box.h);
    boundScissor_ = box;
}

void GlDevice::setScissor(bool enabled, Rect rect) {
    // The screen's clip is kept in points, so that beginFrame and endTarget can work it out again
    // for their surface. A clip set inside a target is not kept and ends with the target.
    if (targets_.current() == 0) {
        frameScissorOn_ = enabled;
        frameScissor_ = rect;
    }
    const ScissorBox box = scissorBox(current_, enabled, rect);
    // Compared in whole pixels, so a rectangle that rounds to the same box costs no flush.
    if (box == boundScissor_) return;
    if (held_ > 0) stopMatching();  // they were noted under the clip they came with
    flushBatches();
    applyScissor(box);
}

// --- Targets ---

TargetId GlDevice::createTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log("gl: target of %d x %d pixels refused", width, height);
        return 0;
    }
    const TextureId texture = createTexture(width, height, nullptr);
    if (!texture) return 0;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The surface being drawn is bound again, since batched quads are still meant for it.
    glBindFramebuffer(GL_FRAMEBUFFER, current_.framebuffer);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log("gl: target of %d x %d pixels incomplete (0x%04x)", width, height, status);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteTextures(1, &texture);
        // createTexture left this texture bound, and deleting it has dropped the binding in GL.
        boundTexture_ = 0;
        return 0;
    }
    // Target ids come from a counter rather than from GL, whose names are reused after deletion.
    const TargetId id = nextTarget_++;
    targets_.add(id, {width, height, texture, framebuffer});
    return id;
}

TextureId GlDevice::targetTexture(TargetId target) {
    return targets_.texture(target);
}

void GlDevice::destroyTarget(TargetId target) {
    const TargetTable::Entry* t = targets_.find(target);
    if (!t) return;
    // Draws the target's remaining quads and goes back to the screen, so that the framebuffer
    // deleted below is not the one in use.
    if (targets_.current() == target) endTarget();
    // Quads drawn elsewhere may still be waiting to sample this target's texture.
    if (batchUses(t->texture)) flushBatches();
    if (boundTexture_ == t->texture) boundTexture_ = 0;
    DeleteTargetObjects(*t);
    // Comes last because `t` points to the table's entry.
    targets_.remove(target);
}

void GlDevice::beginTarget(TargetId target, Color4F clearColor) {
    const TargetTable::Entry* found = targets_.find(target);
    if (!found) {
        Log("gl: no target %u to begin", target);
        return;
    }
    flush();  // the screen's held quads too, drawn while the screen is bound
    // Targets do not nest: endTarget returns to the screen, not to the target that was current
    // before.
    if (targets_.current()) Log("gl: target %u began inside target %u", target, targets_.current());
    const TargetTable::Entry& t = *found;
    current_.framebuffer = t.framebuffer;
    current_.width = t.width;
    current_.height = t.height;
    // Inside a target one point is one pixel.
    current_.viewW = static_cast<float>(t.width);
    current_.viewH = static_cast<float>(t.height);
    current_.flipped = true;
    targets_.begin(target);
    bindSurface(current_);
    setProjection(current_);
    applyScissor(ScissorBox{});
    // The target is already current here, so clear() takes its direct path and leaves the screen's
    // opening alone.
    clear(clearColor);
}

void GlDevice::endTarget() {
    if (!targets_.current()) return;
    // Has to come before the switch, while the target's framebuffer, projection and clip are still
    // in force.
    flushBatches();
    targets_.end();
    current_ = frame_;
    bindSurface(frame_);
    setProjection(frame_);
    applyScissor(scissorBox(frame_, frameScissorOn_, frameScissor_));
}

bool GlDevice::readPixels(TargetId target, std::vector<uint8_t>* rgba, int* width, int* height) {
    flush();
    GLuint framebuffer = 0;
    int w = 0, h = 0;
    bool flip = false;
    if (target == 0) {
        framebuffer = screenFramebuffer_;
        // Before a frame has given a size, that of the screen framebuffer is used.
        w = frame_.width > 0 ? frame_.width : screenWidth_;
        h = frame_.height > 0 ? frame_.height : screenHeight_;
        // glReadPixels starts at the bottom row, so the screen is turned over to put its top row
        // first. A target needs no turning: its mirrored projection already stores the top at row
        // 0.
        flip = true;
    } else {
        const TargetTable::Entry* t = targets_.find(target);
        if (!t) return false;
        framebuffer = t->framebuffer;
        w = t->width;
        h = t->height;
    }
    if (w <= 0 || h <= 0 || !rgba) return false;
    const size_t row = static_cast<size_t>(w) * 4;
    rgba->resize(row * static_cast<size_t>(h));
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->data());
    glBindFramebuffer(GL_FRAMEBUFFER, current_.framebuffer);
    PF_GL_CHECK("read pixels");
    if (flip) {
        uint8_t* data = rgba->data();
        // Swaps rows from the outside in; with h = 5 these are 0 with 4 and 1 with 3, and the
        // middle row stays.
        for (int y = 0; y < h / 2; ++y) {
            std::swap_ranges(data + row * static_cast<size_t>(y),
                             data + row * static_cast<size_t>(y + 1),
                             data + row * static_cast<size_t>(h - 1 - y));
        }
    }
    // The sizes are written only on success; a false return leaves them untouched.
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

}  // namespace pf
