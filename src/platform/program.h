// A shader program of the render device with its uniform values.
#pragma once

#include <string>

#include "platform/ref.h"
#include "platform/render_device.h"

namespace pf {

class Program : public Ref {
public:
    // Compiles both shaders; nullptr (and a log line) when either fails. Not yet linked.
    // The result is autoreleased.
    static Program* create(const std::string& vertexSource, const std::string& fragmentSource);
    // The device's built-in position-texture-colour program, shared; not destroyed.
    static Program* textureColor();
    ~Program() override;

    void bindAttribLocation(const char* name, int index);
    bool link();
    int uniformLocation(const char* name);
    void setUniform(int location, int value);
    void setUniform(int location, float value);
    void setUniform(int location, float x, float y, float z, float w);

    ProgramId id() const { return id_; }
    bool linked() const { return linked_; }

private:
    Program() = default;
    ProgramId id_ = 0;
    bool linked_ = false;
    bool owned_ = true;
};

}  // namespace pf
