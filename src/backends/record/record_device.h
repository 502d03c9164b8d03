// A render device without GL that keeps every draw, for placement tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "platform/target_table.h"

namespace pf {

// One draw together with the state it was made under. Vertices, uniforms, scissor and target are
// held by value, so a test can still read them after the device has moved on to other state.
struct RecordedDraw {
    enum Kind : uint8_t { kQuad, kPrimitive } kind = kQuad;
    Primitive primitive = Primitive::kTriangles;
    std::vector<Vertex> vertices;  // a quad: bottom-left, bottom-right, top-left, top-right
    TextureId texture = 0;
    ProgramId program = 0;
    std::vector<UniformValue> uniforms;  // the program's values at the time of the draw
    BlendFunc blend;
    bool scissorOn = false;
    Rect scissor;
    TargetId target = 0;
    float lineWidth = 1;

    // Axis-aligned bounds of the vertices, engine points.
    Rect bounds() const;
};

// Takes the place of a GL device in tests: the drawing calls go through the RenderDevice
// interface, and the test then reads the results through the accessors below. flush() and
// endFrame() are empty, as there is no GL to hand work to.
class RecordDevice final : public RenderDevice {
public:
    RecordDevice();

    TextureId createTexture(int width, int height, const uint8_t* rgba) override;
    void destroyTexture(TextureId id) override;
    ProgramId createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                            std::string* error) override;
    void bindAttribLocation(ProgramId program, const char* name, int index) override;
    bool linkProgram(ProgramId program, std::string* error) override;
    int uniformLocation(ProgramId program, const char* name) override;
    void setUniform(ProgramId program, const UniformValue& value) override;
    void destroyProgram(ProgramId program) override;
    ProgramId textureColorProgram() override { return 1; }
    ProgramId colorProgram() override { return 2; }

    void beginFrame(int framebufferWidth, int framebufferHeight, float viewWidth,
                    float viewHeight) override;
    void clear(Color4F color) override;
    void drawQuad(const Vertex corners[4], TextureId texture, ProgramId program,
                  BlendFunc blend) override;
    void drawPrimitive(Primitive kind, const Vertex* vertices, int count, float lineWidth,
                       BlendFunc blend) override;
    void setScissor(bool enabled, Rect rect) override;
    void flush() override {}
    void endFrame() override {}

    TargetId createTarget(int width, int height) override;
    TextureId targetTexture(TargetId target) override;
    void destroyTarget(TargetId target) override;
    void beginTarget(TargetId target, Color4F clearColor) override;
    void endTarget() override;
    // There are no pixels to read back, so the caller gets false and its output arguments stay
    // untouched.
    bool readPixels(TargetId, std::vector<uint8_t>*, int*, int*) override { return false; }

    // --- What the tests read. ---
    const std::vector<RecordedDraw>& draws() const { return draws_; }
    // Empties the very list that draws() refers to, so references to single draws must not be used
    // after this call.
    void clearDraws() { draws_.clear(); }
    struct TextureInfo {
        int width = 0, height = 0;
        std::vector<uint8_t> rgba;
    };
    const TextureInfo* texture(TextureId id) const;
    // Counts the entries held at this moment, while texturesCreated() counts over the device's
    // whole life.
    size_t liveTextures() const { return textures_.size(); }
    // Every texture made since construction, targets' included: a picture made again shows here.
    int texturesCreated() const { return texturesCreated_; }
    struct ProgramInfo {
        std::string vertexSource, fragmentSource;
        std::map<std::string, int> attributes;  // explicit bindings
        std::map<std::string, int> uniformLocations;
        // Keyed by location, not by name: to find a value by its name, look the name up in
        // uniformLocations first and use the number found there.
        std::map<int, UniformValue> uniforms;
        int linkCount = 0;
    };
    const ProgramInfo* program(ProgramId id) const;
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    Size viewSize() const { return view_; }
    int frames() const { return frames_; }
    Color4F lastClear() const { return lastClear_; }

private:
    // Const and returning by value, so it cannot add to draws_ itself; the caller has to store the
    // result.
    RecordedDraw stamp(RecordedDraw::Kind kind, ProgramId program, BlendFunc blend) const;

    std::vector<RecordedDraw> draws_;
    // A std::map leaves its entries in place when others come and go, so a pointer to one entry
    // holds until that entry is erased.
    std::map<TextureId, TextureInfo> textures_;
    std::map<ProgramId, ProgramInfo> programs_;
    TargetTable targets_;
    // Starts above 1 and 2, the fixed ids of the two built-in programs, so that an id counted up
    // from here is not taken for one of them.
    uint32_t nextId_ = 100;
    int texturesCreated_ = 0;
    bool scissorOn_ = false;
    Rect scissor_;
    int fbWidth_ = 0, fbHeight_ = 0;
    Size view_;
    int frames_ = 0;
    Color4F lastClear_;
};

}  // namespace pf
