/*
 * Wraps a device program id in a reference-counted object and forwards each operation to whatever
 * device the director holds at that moment. A custom program goes through create, then
 * bindAttribLocation, then link, since GL applies attribute bindings only at link time; uniforms
 * come after that. Without a device, uniform and binding calls do nothing.
 */
#include "platform/program.h"

#include "platform/director.h"
#include "platform/log.h"

namespace pf {

Program* Program::create(const std::string& vertexSource, const std::string& fragmentSource) {
    RenderDevice* device = Director::get().device();
    if (!device) return nullptr;
    std::string error;
    ProgramId id = device->createProgram(vertexSource, fragmentSource, &error);
    if (!id) {
        Log("program: compile failed: %s", error.c_str());
        return nullptr;
    }
    auto* program = new Program();
    program->id_ = id;
    program->autorelease();
    return program;
}

Program* Program::textureColor() {
    static Program* shared = nullptr;
    RenderDevice* device = Director::get().device();
    if (!device) return nullptr;
    // A differing id means the device's built-in program has changed, so the wrapper is replaced.
    // The release drops only the cache's own reference; whoever retained the old wrapper keeps it.
    if (!shared || shared->id_ != device->textureColorProgram()) {
        if (shared) shared->release();
        shared = new Program();
        shared->id_ = device->textureColorProgram();
        shared->linked_ = true;
        // Keeps the destructor from destroying a program that belongs to the device.
        shared->owned_ = false;
    }
    return shared;
}

Program::~Program() {
    RenderDevice* device = Director::get().device();
    if (owned_ && id_ && device) device->destroyProgram(id_);
}

void Program::bindAttribLocation(const char* name, int index) {
    if (RenderDevice* device = Director::get().device())
        device->bindAttribLocation(id_, name, index);
}

bool Program::link() {
    RenderDevice* device = Director::get().device();
    if (!device) return false;
    std::string error;
    linked_ = device->linkProgram(id_, &error);
    if (!linked_) Log("program: link failed: %s", error.c_str());
    return linked_;
}

int Program::uniformLocation(const char* name) {
    RenderDevice* device = Director::get().device();
    // GL also gives -1 for a name that is no active uniform.
    return device ? device->uniformLocation(id_, name) : -1;
}

void Program::setUniform(int location, int value) {
    UniformValue u;
    // Fields the type does not use keep their zero defaults, because UniformValue's operator==
    // compares all of them whatever the type.
    u.type = UniformValue::kInt;
    u.location = location;
    u.i = value;
    if (RenderDevice* device = Director::get().device()) device->setUniform(id_, u);
}

void Program::setUniform(int location, float value) {
    UniformValue u;
    u.type = UniformValue::kFloat;
    u.location = location;
    u.f[0] = value;
    if (RenderDevice* device = Director::get().device()) device->setUniform(id_, u);
}

void Program::setUniform(int location, float x, float y, float z, float w) {
    UniformValue u;
    u.type = UniformValue::kVec4;
    u.location = location;
    u.f[0] = x;
    u.f[1] = y;
    u.f[2] = z;
    u.f[3] = w;
    if (RenderDevice* device = Director::get().device()) device->setUniform(id_, u);
}

}  // namespace pf
