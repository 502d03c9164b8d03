/*
 * Stands in for a graphics device by keeping in memory what it is told instead of rendering.
 * Textures, programs and targets live in tables and draw their ids from one counter. Uniforms,
 * scissor and current target are running state, and each draw call stores a copy of them with its
 * vertices in draws_, so later changes leave earlier records as they were.
 */
#include "backends/record/record_device.h"

#include <algorithm>

namespace pf {

// Smallest upright box around the vertices: corners (2,3) and (6,10) give {2, 3, 4, 7}. No
// vertices give a default Rect.
Rect RecordedDraw::bounds() const {
    if (vertices.empty()) return {};
    float x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (const Vertex& v : vertices) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Programs 1 and 2 exist from the start and count as linked once, without a createProgram call;
// destroyProgram leaves them in place.
RecordDevice::RecordDevice() {
    programs_[1].linkCount = 1;
    programs_[2].linkCount = 1;
}

TextureId RecordDevice::createTexture(int width, int height, const uint8_t* rgba) {
    const TextureId id = nextId_++;
    ++texturesCreated_;
    TextureInfo& info = textures_[id];
    info.width = width;
    info.height = height;
    // Null pixels leave rgba empty while the size is still recorded. The cast comes first so that
    // the product is computed in size_t rather than int.
    if (rgba) info.rgba.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return id;
}

void RecordDevice::destroyTexture(TextureId id) {
    textures_.erase(id);
}

// Null for an unknown or destroyed id. The pointer leads into the table, so it must not be used
// after destroyTexture.
const RecordDevice::TextureInfo* RecordDevice::texture(TextureId id) const {
    auto it = textures_.find(id);
    return it == textures_.end() ? nullptr : &it->second;
}

// Nothing is compiled: any source is accepted, and the error string is left untouched.
ProgramId RecordDevice::createProgram(const std::string& vertexSource,
                                      const std::string& fragmentSource, std::string*) {
    const ProgramId id = nextId_++;
    programs_[id].vertexSource = vertexSource;
    programs_[id].fragmentSource = fragmentSource;
    return id;
}

void RecordDevice::bindAttribLocation(ProgramId program, const char* name, int index) {
    auto it = programs_.find(program);
    if (it != programs_.end()) it->second.attributes[name] = index;
}

// Only counts the call, so a test can see how often a program was linked; an unknown id is the one
// failure.
bool RecordDevice::linkProgram(ProgramId program, std::string* error) {
    auto it = programs_.find(program);
    if (it == programs_.end()) {
        if (error) *error = "no such program";
        return false;
    }
    ++it->second.linkCount;
    return true;
}

// Numbers names in the order they are first asked for: "a" gets 0, "b" gets 1, and "a" again gets
// 0. Names are not checked against the shader source, so -1 means only that the program is
// unknown.
int RecordDevice::uniformLocation(ProgramId program, const char* name) {
    auto it = programs_.find(program);
    if (it == programs_.end()) return -1;
    auto& locations = it->second.uniformLocations;
    auto found = locations.find(name);
    if (found != locations.end()) return found->second;
    const int location = static_cast<int>(locations.size());
    locations[name] = location;
    return location;
}

void RecordDevice::setUniform(ProgramId program, const UniformValue& value) {
    auto it = programs_.find(program);
    // A later value for the same location replaces the earlier one and stays for the following
    // draws. Negative locations are ignored, so the -1 from uniformLocation may be passed on.
    if (it != programs_.end() && value.location >= 0) it->second.uniforms[value.location] = value;
}

void RecordDevice::destroyProgram(ProgramId program) {
    if (program > 2) programs_.erase(program);
}

const RecordDevice::ProgramInfo* RecordDevice::program(ProgramId id) const {
    auto it = programs_.find(id);
    return it == programs_.end() ? nullptr : &it->second;
}

// draws_ is not emptied here, so the draws of successive frames follow one another in it.
void RecordDevice::beginFrame(int framebufferWidth, int framebufferHeight, float viewWidth,
                              float viewHeight) {
    fbWidth_ = framebufferWidth;
    fbHeight_ = framebufferHeight;
    view_ = {viewWidth, viewHeight};
    // The scissor stays as it was: a clip lasts across frames until it is switched off.
    ++frames_;
}

void RecordDevice::clear(Color4F color) {
    lastClear_ = color;
}

// Fills in what both kinds of draw share, from the state at the moment of the call. An unknown
// program still gives a record, just without uniforms.
RecordedDraw RecordDevice::stamp(RecordedDraw::Kind kind, ProgramId program,
                                 BlendFunc blend) const {
    RecordedDraw draw;
    draw.kind = kind;
    draw.program = program;
    draw.blend = blend;
    draw.scissorOn = scissorOn_;
    draw.scissor = scissor_;
    draw.target = targets_.current();
    auto it = programs_.find(program);
    if (it != programs_.end())
        for (const auto& entry : it->second.uniforms) draw.uniforms.push_back(entry.second);
    return draw;
}

void RecordDevice::drawQuad(const Vertex corners[4], TextureId texture, ProgramId program,
                            BlendFunc blend) {
    RecordedDraw draw = stamp(RecordedDraw::kQuad, program, blend);
    // Copies exactly four corners, so the caller may reuse its array at once.
    draw.vertices.assign(corners, corners + 4);
    draw.texture = texture;
    draws_.push_back(std::move(draw));
}

void RecordDevice::drawPrimitive(Primitive kind, const Vertex* vertices, int count, float lineWidth,
                                 BlendFunc blend) {
    // Primitives take no program from the caller; they are recorded under colorProgram().
    RecordedDraw draw = stamp(RecordedDraw::kPrimitive, colorProgram(), blend);
    draw.primitive = kind;
    draw.vertices.assign(vertices, vertices + count);
    draw.lineWidth = lineWidth;
    draws_.push_back(std::move(draw));
}

void RecordDevice::setScissor(bool enabled, Rect rect) {
    scissorOn_ = enabled;
    scissor_ = rect;
}

// The target takes its id before its texture does, so if the counter stands at 7 the target is 7
// and the texture 8. That texture also counts in texturesCreated_.
TargetId RecordDevice::createTarget(int width, int height) {
    const TargetId id = nextId_++;
    targets_.add(id, {width, height, createTexture(width, height, nullptr)});
    return id;
}

TextureId RecordDevice::targetTexture(TargetId target) {
    return targets_.texture(target);
}

void RecordDevice::destroyTarget(TargetId target) {
    const TargetTable::Entry* t = targets_.find(target);
    if (!t) return;
    // The texture id is read from the entry, so the entry is removed last.
    destroyTexture(t->texture);
    targets_.remove(target);
}

void RecordDevice::beginTarget(TargetId target, Color4F clearColor) {
    targets_.begin(target);
    // Shares lastClear_ with clear(), so it holds whichever colour came last, from a frame or a
    // target.
    lastClear_ = clearColor;
}

void RecordDevice::endTarget() {
    targets_.end();
}

}  // namespace pf
