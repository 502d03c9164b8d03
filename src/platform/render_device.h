// The drawing backend under the engine layer: GLES2 in a window or headless, or a recorder for
// tests. Everything above talks to it in engine points (origin bottom-left, y up); the device
// alone knows pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace pf {

using TextureId = uint32_t;  // 0 = none
using ProgramId = uint32_t;  // 0 = none
using TargetId = uint32_t;   // 0 = the screen

struct Vertex {
    float x = 0, y = 0;  // engine points
    float u = 0, v = 0;  // texture coordinates, v = 0 at the top row of the picture
    Color4B color;       // premultiplied
};

// Vertex attribute indices of the built-in programs; a program that binds nothing explicitly
// gets whatever its linker chose, which the device looks up by name.
constexpr int kAttribPosition = 0;
constexpr int kAttribColor = 1;
constexpr int kAttribTexCoord = 2;
constexpr const char* kAttribPositionName = "a_position";
constexpr const char* kAttribColorName = "a_color";
constexpr const char* kAttribTexCoordName = "a_texCoord";
constexpr const char* kUniformMvpName = "u_MVPMatrix";
constexpr const char* kUniformTextureName = "u_texture";

// One uniform value as the program holds it. Values stay in the program between draws, so the
// device attaches a snapshot to each batch.
struct UniformValue {
    enum Type : uint8_t { kInt, kFloat, kVec4 } type = kInt;
    int location = -1;
    int i = 0;
    float f[4] = {0, 0, 0, 0};
    bool operator==(const UniformValue& o) const {
        return type == o.type && location == o.location && i == o.i && f[0] == o.f[0] &&
               f[1] == o.f[1] && f[2] == o.f[2] && f[3] == o.f[3];
    }
};

enum class Primitive : uint8_t { kTriangles, kLines, kLineLoop, kTriangleFan };

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    // --- Textures. `rgba` is premultiplied RGBA8, rows top first. ---
    virtual TextureId createTexture(int width, int height, const uint8_t* rgba) = 0;
    virtual void destroyTexture(TextureId id) = 0;

    // --- Programs: compile, bind attributes, link, uniforms (GLSL ES 1.00 sources). ---
    // Returns 0 and fills `error` when a shader does not compile.
    virtual ProgramId createProgram(const std::string& vertexSource,
                                    const std::string& fragmentSource, std::string* error) = 0;
    virtual void bindAttribLocation(ProgramId program, const char* name, int index) = 0;
    virtual bool linkProgram(ProgramId program, std::string* error) = 0;
    virtual int uniformLocation(ProgramId program, const char* name) = 0;
    virtual void setUniform(ProgramId program, const UniformValue& value) = 0;
    virtual void destroyProgram(ProgramId program) = 0;
    // Position, texture coordinate and colour: what every sprite uses unless it is given another.
    virtual ProgramId textureColorProgram() = 0;
    // Position and colour, for primitives.
    virtual ProgramId colorProgram() = 0;

    // --- Frames. The view maps engine points (0..viewWidth, 0..viewHeight) onto the whole
    // framebuffer of framebufferWidth x framebufferHeight pixels. ---
    virtual void beginFrame(int framebufferWidth, int framebufferHeight, float viewWidth,
                            float viewHeight) = 0;
    virtual void clear(Color4F color) = 0;
    // Four corners in the order bottom-left, bottom-right, top-left, top-right.
    virtual void drawQuad(const Vertex corners[4], TextureId texture, ProgramId program,
                          BlendFunc blend) = 0;
    // Untextured geometry; `lineWidth` in points applies to lines.
    virtual void drawPrimitive(Primitive kind, const Vertex* vertices, int count, float lineWidth,
                               BlendFunc blend) = 0;
    // Rectangle in engine points of the current view or target.
    virtual void setScissor(bool enabled, Rect rect) = 0;
    virtual void flush() = 0;
    virtual void endFrame() = 0;

    // --- Off-screen targets of width x height points (1 point = 1 pixel). ---
    virtual TargetId createTarget(int width, int height) = 0;
    virtual TextureId targetTexture(TargetId target) = 0;
    virtual void destroyTarget(TargetId target) = 0;
    // Draws go to the target until endTarget; targets do not nest.
    virtual void beginTarget(TargetId target, Color4F clearColor) = 0;
    virtual void endTarget() = 0;

    // Reads the screen (target 0, after endFrame) or a target as RGBA8 as the framebuffer holds
    // it, rows top first. Returns false when the device has no pixels (the recorder).
    virtual bool readPixels(TargetId target, std::vector<uint8_t>* rgba, int* width,
                            int* height) = 0;
};

}  // namespace pf
