// The GLES2 render device: immediate in effect, batched underneath.
//
// Quads are appended to CPU vertex arrays, one per texture, program and blend function, and each
// array is drawn with a single glDrawElements when the program's uniform values, the scissor or
// the framebuffer change, a line is drawn, or an array is full. A quad may join an array opened
// before others only when its bounds meet none of the quads batched after that array, so every
// pixel still sees its quads in the order they were drawn: the picture is the one that drawing
// them one by one gives. A solid four-corner fan is batched as a quad.
//
// An opaque texture (every texel's alpha 255) drawn with opaque vertex colours by the built-in
// texture program is drawn without blending: the blend of a fragment of alpha 1 is the fragment
// itself, and the software rasterisers we run headless on skip reading the framebuffer for it.
//
// The opening layer: most frames of a screen begin the way the frame before began (the clear,
// the background, often every quad but a few that move), and a full-screen picture scaled with
// linear filtering is most of a software rasteriser's frame. So the device notes the screen's
// quads from its clear on, as long as they are its own to repeat: the built-in programs without
// uniforms, no target's texture (a target's pixels change under its name), the first quad over
// at least half of the view. Where a frame stops repeating the frame before (or ends still
// repeating it), the screen as those quads left it is copied into a texture, the layer. A later
// frame whose clear and first quads are the layer's, every input alike (clear colour, sizes,
// view, clip, texture, program, blend, corners), holds those quads back and, when the last of
// them comes, copies the layer onto the screen 1:1 in their place; one that turns out otherwise
// draws what it held as it would have. The copy holds the very pixels those quads gave, so the
// picture is the same, and a texture destroyed or a screen changed forgets the layer.
//
// Orientation: the screen framebuffer holds the picture with row 0 at the bottom, as GL windows
// do. A target is drawn with its projection flipped vertically so that its texture's row 0 is
// the top of its picture, like an uploaded texture (v = 0 is the top row). Hence a target's
// texture needs no special texture coordinates, readPixels of a target needs no flip and
// readPixels of the screen flips rows.
//
// A GL context must be current whenever any method runs, the constructor and destructor too.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render_device.h"
#include "platform/target_table.h"

namespace pf {

class GlDevice final : public RenderDevice {
public:
    // Quads a batch holds before it is flushed (indices stay 16-bit).
    static constexpr int kBatchQuads = 2048;
    // Batches of different state kept open at once.
    static constexpr int kOpenBatches = 8;

    GlDevice();
    ~GlDevice() override;
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    // Largest texture or target side in pixels.
    int maxTextureSize() const { return maxTextureSize_; }

    // The GL framebuffer that stands for target 0 (0 for a window's default framebuffer) and
    // its size in pixels, which readPixels(0) uses before any frame has begun. `texture` is the
    // texture drawn into behind that framebuffer, if any: the layer is copied into it directly
    // instead of drawn.
    void setScreenFramebuffer(uint32_t framebuffer, int width, int height, uint32_t texture = 0);

    TextureId createTexture(int width, int height, const uint8_t* rgba) override;
    void destroyTexture(TextureId id) override;

    ProgramId createProgram(const std::string& vertexSource, const std::string& fragmentSource,
                            std::string* error) override;
    void bindAttribLocation(ProgramId program, const char* name, int index) override;
    bool linkProgram(ProgramId program, std::string* error) override;
    int uniformLocation(ProgramId program, const char* name) override;
    void setUniform(ProgramId program, const UniformValue& value) override;
    void destroyProgram(ProgramId program) override;
    ProgramId textureColorProgram() override { return textureColorProgram_; }
    ProgramId colorProgram() override { return colorProgram_; }

    void beginFrame(int framebufferWidth, int framebufferHeight, float viewWidth,
                    float viewHeight) override;
    // Clears the whole framebuffer or target, whatever the scissor.
    void clear(Color4F color) override;
    // Texture 0 samples as opaque white, so a quad without texture draws its vertex colour.
    void drawQuad(const Vertex corners[4], TextureId texture, ProgramId program,
                  BlendFunc blend) override;
    void drawPrimitive(Primitive kind, const Vertex* vertices, int count, float lineWidth,
                       BlendFunc blend) override;
    // The frame's scissor lasts across frames until it is switched off; a target starts
    // without one and endTarget puts the frame's back.
    void setScissor(bool enabled, Rect rect) override;
    void flush() override;
    void endFrame() override;

    TargetId createTarget(int width, int height) override;
    TextureId targetTexture(TargetId target) override;
    void destroyTarget(TargetId target) override;
    void beginTarget(TargetId target, Color4F clearColor) override;
    void endTarget() override;

    bool readPixels(TargetId target, std::vector<uint8_t>* rgba, int* width, int* height) override;

    // glDrawElements and glDrawArrays calls of the last finished frame: what batching saved, as
    // the benchmarks report it.
    int drawCallsLastFrame() const { return drawCallsLastFrame_; }

    // The opening layer (above) is kept unless switched off here; off, every quad is drawn.
    void setLayerCache(bool on);
    // Frames whose opening was copied from the layer, since the device was made.
    int layerCopies() const { return layerCopies_; }
    // Quads of screen openings noted at most: past them a frame is drawn as it comes.
    static constexpr size_t kMaxOpeningQuads = 4096;

private:
    struct ProgramState {
        uint32_t gl = 0;
        bool linked = false;
        int aPosition = -1, aColor = -1, aTexCoord = -1;
        int uMvp = -1;
        uint32_t mvpSerial = 0;  // projection last given to u_MVPMatrix
        struct Stored {
            UniformValue value;
            bool dirty = true;  // not yet given to GL
        };
        std::vector<Stored> uniforms;
    };
    // Pixel box of a scissor, GL window coordinates.
    struct ScissorBox {
        bool enabled = false;
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const ScissorBox& o) const {
            return enabled == o.enabled &&
                   (!enabled || (x == o.x && y == o.y && w == o.w && h == o.h));
        }
    };
    // Where draws go: the screen with its view, or a target.
    struct Surface {
        uint32_t framebuffer = 0;
        int width = 0, height = 0;   // pixels
        float viewW = 0, viewH = 0;  // engine points across the surface
        bool flipped = false;        // row 0 is the top (targets)
    };

    // A screen quad's inputs, as far as its pixels go.
    struct LayerQuad {
        TextureId texture = 0;
        ProgramId program = 0;
        BlendFunc blend;
        ScissorBox scissor;
        Vertex corners[4];
        bool operator==(const LayerQuad& o) const;
    };
    // What a clear of the screen leaves.
    struct LayerFrame {
        Color4F clear;
        int width = 0, height = 0;
        float viewW = 0, viewH = 0;
        bool operator==(const LayerFrame& o) const;
    };
    // A clear and the quads drawn after it.
    struct Opening {
        bool valid = false;
        LayerFrame frame;
        std::vector<LayerQuad> quads;
        bool uses(TextureId texture) const;
    };
    // The box a quad's corners span, in the view's pixels.
    struct QuadBox {
        float x0, y0, x1, y1;
    };
    static QuadBox BoxOf(const Vertex corners[4]);
    // The batching behind drawQuad.
    void enqueueQuad(const Vertex corners[4], TextureId texture, ProgramId program,
                     BlendFunc blend);
    void flushBatches();
    // Ends the screen's opening while the screen is drawn on, then draws the batches.
    void flushScreen();
    void startOpening(Color4F clear);
    // True when the opening takes the quad: held back, or copied with the layer.
    bool openingTakes(const Vertex corners[4], TextureId texture, ProgramId program,
                      BlendFunc blend);
    bool layerQuadFor(const Vertex corners[4], TextureId texture, ProgramId program,
                      BlendFunc blend, LayerQuad* quad) const;
    // Ends holding quads back: the clear put off and the quads held are drawn as they came.
    void stopMatching();
    void clearNow(Color4F color);
    void endOpening();
    // The screen, which holds the opening's quads so far, becomes the layer unless it is already.
    void captureLayer();
    void copyLayerToScreen();
    void forgetLayer();
    void forgetTexture(TextureId texture);

    ProgramId buildProgram(const char* vertex, const char* fragment, const char* name);
    bool readyCopyProgram();
    ProgramState* findProgram(ProgramId id);
    void bindSurface(const Surface& surface);
    void setProjection(const Surface& surface);
    ScissorBox scissorBox(const Surface& surface, bool enabled, Rect rect) const;
    void applyScissor(const ScissorBox& box);
    void useProgram(ProgramState& program);
    void applyBlend(BlendFunc blend);
    void bindTexture(TextureId texture);
    void setAttributes(const ProgramState& program);
    float pixelsPerPoint() const;

    ProgramId textureColorProgram_ = 0;
    ProgramId colorProgram_ = 0;
    ProgramId copyProgram_ = 0;  // texels as they are: the layer onto a window
    uint32_t whiteTexture_ = 0;
    uint32_t vertexBuffer_ = 0;
    uint32_t indexBuffer_ = 0;
    float lineWidthRange_[2] = {1, 1};
    int maxTextureSize_ = 2048;

    std::unordered_map<ProgramId, ProgramState> programs_;
    TargetTable targets_;
    TargetId nextTarget_ = 1;

    // Quads of one state waiting to be drawn, with the box in view points that bounds them.
    struct Batch {
        TextureId texture = 0;
        ProgramId program = 0;
        BlendFunc blend;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::vector<Vertex> vertices;
    };
    bool batchUses(TextureId texture) const;
    bool batchUsesProgram(ProgramId program) const;
    void drawBatch(Batch& batch);

    // The open batches in drawing order; their arrays keep their room across frames.
    Batch batches_[kOpenBatches];
    int openBatches_ = 0;
    // Textures uploaded with every alpha 255.
    std::unordered_set<TextureId> opaqueTextures_;

    // GL state as last set, to skip redundant calls.
    uint32_t boundProgram_ = 0;
    uint32_t boundTexture_ = 0;
    BlendFunc boundBlend_{kBlendOne, kBlendZero};
    ScissorBox boundScissor_;
    uint32_t attribMask_ = 0;  // enabled vertex attribute arrays

    uint32_t screenFramebuffer_ = 0;
    int screenWidth_ = 0, screenHeight_ = 0;
    Surface frame_;    // the screen as beginFrame set it up
    Surface current_;  // what draws go to now
    bool frameScissorOn_ = false;
    Rect frameScissor_;  // engine points of the view
    float mvp_[16] = {};
    uint32_t mvpSerial_ = 1;

    bool layerOn_ = true;
    bool layerSupported_ = true;  // false where the copy could miss texels
    bool recording_ = false;      // the screen's quads since its clear are being noted,
    bool comparing_ = false;      // each so far equal to the last opening's at its place,
    bool matching_ = false;       // each so far equal to the layer's and held back
    size_t held_ = 0;
    bool clearPending_ = false;  // put off while the layer may yet cover it
    Opening opening_;            // this frame's
    Opening lastOpening_;        // the frame before's
    Opening layer_;              // what the layer texture shows
    uint32_t layerTexture_ = 0;
    uint32_t layerFramebuffer_ = 0;
    int layerWidth_ = 0, layerHeight_ = 0;
    uint32_t layerFormat_ = 0;
    uint32_t screenTexture_ = 0;
    int layerCopies_ = 0;

    int drawCalls_ = 0;
    int drawCallsLastFrame_ = 0;
    bool loggedBadProgram_ = false;
};

}  // namespace pf
