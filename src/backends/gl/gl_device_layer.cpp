// The opening layer of GlDevice (see gl_device.h): noting the screen's first quads, holding back
// those the layer already shows, and copying the screen into the layer and back.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "backends/gl/gl_device.h"
#include "platform/log.h"

namespace pf {

bool GlDevice::LayerQuad::operator==(const LayerQuad& o) const {
    static_assert(sizeof corners == 4 * 20, "corners compare as bytes");
    return texture == o.texture && program == o.program && blend == o.blend &&
           scissor == o.scissor && std::memcmp(corners, o.corners, sizeof corners) == 0;
}

bool GlDevice::LayerFrame::operator==(const LayerFrame& o) const {
    return clear.r == o.clear.r && clear.g == o.clear.g && clear.b == o.clear.b &&
           clear.a == o.clear.a && width == o.width && height == o.height && viewW == o.viewW &&
           viewH == o.viewH;
}

bool GlDevice::Opening::uses(TextureId texture) const {
    if (!valid) return false;
    for (const LayerQuad& q : quads)
        if (q.texture == texture) return true;
    return false;
}

void GlDevice::setLayerCache(bool on) {
    if (on == layerOn_) return;
    if (targets_.current() == 0) endOpening();
    layerOn_ = on;
    forgetLayer();
}

void GlDevice::forgetLayer() {
    stopMatching();
    recording_ = comparing_ = matching_ = false;
    opening_.valid = lastOpening_.valid = layer_.valid = false;
}

void GlDevice::forgetTexture(TextureId texture) {
    if (texture == 0) return;
    // What is held back is drawn while its textures still hold their pictures.
    bool heldUses = false;
    for (size_t i = 0; i < held_; ++i) heldUses |= layer_.quads[i].texture == texture;
    const bool layerUses = layer_.uses(texture);
    if (heldUses || layerUses) stopMatching();
    if (layerUses) layer_.valid = false;
    if (lastOpening_.uses(texture)) {
        lastOpening_.valid = false;
        comparing_ = false;
    }
    // A layer captured from quads of a destroyed texture could be taken for the texture that
    // next gets its name.
    if (recording_ && opening_.uses(texture)) comparing_ = false;
}

void GlDevice::startOpening(Color4F clear) {
    if (!layerOn_ || !layerSupported_ || frame_.width <= 0 || frame_.height <= 0) return;
    recording_ = true;
    opening_.valid = true;
    opening_.frame.clear = clear;
    opening_.frame.width = frame_.width;
    opening_.frame.height = frame_.height;
    opening_.frame.viewW = frame_.viewW;
    opening_.frame.viewH = frame_.viewH;
    opening_.quads.clear();
    comparing_ = lastOpening_.valid && lastOpening_.frame == opening_.frame;
    matching_ = layer_.valid && layer_.frame == opening_.frame && !layer_.quads.empty();
    held_ = 0;
}

bool GlDevice::layerQuadFor(const Vertex corners[4], TextureId texture, ProgramId program,
                            BlendFunc blend, LayerQuad* quad) const {
    if (program != textureColorProgram_ && program != colorProgram_) return false;
    const auto it = programs_.find(program);
    if (it == programs_.end() || !it->second.linked || !it->second.uniforms.empty()) return false;
    if (texture != 0 && targets_.owner(texture) != 0) return false;
    quad->texture = texture;
    quad->program = program;
    quad->blend = blend;
    quad->scissor = boundScissor_;
    std::memcpy(quad->corners, corners, sizeof quad->corners);
    return true;
}

bool GlDevice::openingTakes(const Vertex corners[4], TextureId texture, ProgramId program,
                            BlendFunc blend) {
    LayerQuad q;
    if (!layerQuadFor(corners, texture, program, blend, &q) ||
        opening_.quads.size() >= kMaxOpeningQuads) {
        endOpening();
        return false;
    }
    const size_t index = opening_.quads.size();
    if (index == 0) {
        // Only a quad over most of the view costs more to draw than the whole screen to copy.
        const auto [x0, y0, x1, y1] = BoxOf(corners);
        const float w = std::min(x1, frame_.viewW) - std::max(x0, 0.0f);
        const float h = std::min(y1, frame_.viewH) - std::max(y0, 0.0f);
        if (!(w > 0 && h > 0 && w * h * 2 >= frame_.viewW * frame_.viewH)) {
            endOpening();
            return false;
        }
    }
    const bool repeats =
        comparing_ && index < lastOpening_.quads.size() && q == lastOpening_.quads[index];
    if (matching_) {
        if (q == layer_.quads[held_]) {
            opening_.quads.push_back(q);
            // The screen does not hold these quads yet, so no layer is captured from them.
            if (!repeats) comparing_ = false;
            if (++held_ == layer_.quads.size()) {
                matching_ = false;
                held_ = 0;
                // The copy leaves nothing of the clear to be seen.
                clearPending_ = false;
                copyLayerToScreen();
            }
            return true;
        }
        stopMatching();
    }
    if (comparing_ && !repeats) {
        // The quads before this one repeat the last frame's: the screen holds them alone now.
        captureLayer();
        comparing_ = false;
    }
    opening_.quads.push_back(q);
    return false;
}

void GlDevice::stopMatching() {
    if (!matching_) return;
    matching_ = false;
    if (clearPending_) {
        clearPending_ = false;
        clearNow(opening_.frame.clear);
    }
    const size_t count = held_;
    held_ = 0;
    // The clip has not changed since they came: a new one stops the match first.
    for (size_t i = 0; i < count; ++i) {
        const LayerQuad& q = layer_.quads[i];
        enqueueQuad(q.corners, q.texture, q.program, q.blend);
    }
}

void GlDevice::endOpening() {
    if (!recording_) return;
    stopMatching();
    if (comparing_) captureLayer();
    std::swap(lastOpening_, opening_);
    opening_.quads.clear();
    opening_.valid = false;
    recording_ = comparing_ = matching_ = false;
}

void GlDevice::captureLayer() {
    const std::vector<LayerQuad>& quads = opening_.quads;
    if (quads.empty() || targets_.current() != 0) return;
    if (layer_.valid && layer_.frame == opening_.frame && layer_.quads == quads) return;
    const int w = opening_.frame.width, h = opening_.frame.height;
    flushBatches();
    const auto giveUp = [this] {
        layerSupported_ = false;
        recording_ = comparing_ = false;
        layer_.valid = false;
    };
    // A multisampled screen cannot be copied from.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    if (samples != 0 || (!screenTexture_ && !readyCopyProgram())) {
        giveUp();
        return;
    }
    // A copy cannot add components the screen lacks: a window without alpha gets RGB.
    GLint alphaBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    const GLenum format = alphaBits > 0 ? GL_RGBA : GL_RGB;
    if (!layerTexture_) glGenTextures(1, &layerTexture_);
    glBindTexture(GL_TEXTURE_2D, layerTexture_);
    boundTexture_ = layerTexture_;
    if (layerWidth_ != w || layerHeight_ != h || layerFormat_ != format) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format,
                     GL_UNSIGNED_BYTE, nullptr);
        layerWidth_ = w;
        layerHeight_ = h;
        layerFormat_ = format;
    }
    // Earlier errors are not the copy's (a debug build reports them where they happen).
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Framebuffer row 0 (the bottom) lands in texture row 0.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    if (glGetError() != GL_NO_ERROR) {
        Log("gl: the screen cannot be copied; every frame is drawn in full");
        giveUp();
        return;
    }
    if (screenTexture_ && !layerFramebuffer_) {
        glGenFramebuffers(1, &layerFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, layerFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerTexture_,
                               0);
        glBindFramebuffer(GL_FRAMEBUFFER, current_.framebuffer);
    }
    layer_.valid = true;
    layer_.frame = opening_.frame;
    layer_.quads = quads;
}

void GlDevice::copyLayerToScreen() {
    flushBatches();
    const int w = layer_.frame.width, h = layer_.frame.height;
    if (screenTexture_ && layerFramebuffer_) {
        // Straight into the texture behind the screen: a copy of memory, no rasterising.
        glBindFramebuffer(GL_FRAMEBUFFER, layerFramebuffer_);
        glBindTexture(GL_TEXTURE_2D, screenTexture_);
        boundTexture_ = screenTexture_;
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, current_.framebuffer);
    } else if (ProgramState* p = findProgram(copyProgram_)) {
        useProgram(*p);
        applyBlend({kBlendOne, kBlendZero});
        const ScissorBox clip = boundScissor_;
        applyScissor(ScissorBox{});
        bindTexture(layerTexture_);
        // The whole viewport in clip space, texture row 0 at the bottom as it was copied.
        Vertex corners[4];
        for (int i = 0; i < 4; ++i) {
            const bool right = i == 1 || i == 3, top = i >= 2;
            corners[i].x = right ? 1.0f : -1.0f;
            corners[i].y = top ? 1.0f : -1.0f;
            corners[i].u = right ? 1.0f : 0.0f;
            corners[i].v = top ? 1.0f : 0.0f;
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof corners), corners,
                     GL_STREAM_DRAW);
        setAttributes(*p);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
        ++drawCalls_;
        applyScissor(clip);
    }
    ++layerCopies_;
}

}  // namespace pf
