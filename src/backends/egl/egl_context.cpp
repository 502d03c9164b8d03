/*
 * Sets up an OpenGL ES 2 context with no window and a texture-backed framebuffer that serves as
 * the screen. Create runs init, which opens a display, chooses a configuration, makes the context
 * current, builds the framebuffer and passes it to a GlDevice. Each resource goes into a member as
 * soon as it exists, so when a step fails the destructor can release what was made so far. After
 * that, present is called once a frame and keeps the caller from running far ahead of the driver.
 */
#include "backends/egl/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace pf {

namespace {

// Matches whole names in a space-separated list. A plain substring search would find
// "EGL_KHR_image" inside "EGL_KHR_image_base"; here the character after the match is '_', so the
// search moves on. A null list, which eglQueryString returns on failure, counts as having no
// extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[length] == ' ' || p[length] == '\0';
        if (starts && ends) return true;
    }
    return false;
}

// eglGetError also resets the stored error, so this must run straight after the failing call and
// only once for it.
std::string EglError(const char* call) {
    char text[96];
    std::snprintf(text, sizeof text, "%s failed (EGL error 0x%04x)", call, eglGetError());
    return text;
}

// An initialised display: surfaceless when Mesa offers it, otherwise the default one.
EGLDisplay OpenDisplay(bool* surfaceless, std::string* why) {
    // With no display given, this asks for the client extensions, which are known before any
    // display is opened. Older EGL libraries return null here, and the default display is then
    // used.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay) {
            EGLDisplay display =
                getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
            // A failure here is not final: its reason is kept as the start of the message, and the
            // default display is tried next.
            if (display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr)) {
                *surfaceless = true;
                return display;
            }
            *why = EglError("surfaceless display") + "; ";
        }
    }
    // Without a display server Mesa's default platform (X11) cannot open, so ask for
    // surfaceless there, unless the user chose a platform.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // Must come before eglGetDisplay, which is where Mesa reads the variable. The final 0
        // leaves a value that is already set untouched.
        setenv("EGL_PLATFORM", "surfaceless", 0);
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) {
        *why += EglError("eglGetDisplay");
        return EGL_NO_DISPLAY;
    }
    if (!eglInitialize(display, nullptr, nullptr)) {
        *why += EglError("eglInitialize");
        return EGL_NO_DISPLAY;
    }
    *surfaceless = false;
    return display;
}

// The fence calls of EGL_KHR_fence_sync, looked up once.
struct FenceCalls {
    PFNEGLCREATESYNCKHRPROC create;
    PFNEGLCLIENTWAITSYNCKHRPROC clientWait;
    PFNEGLDESTROYSYNCKHRPROC destroy;
    bool found() const { return create && clientWait && destroy; }
};

// The static is filled on the first call and shared by all contexts. The pointers may be null, so
// callers rely on fences_, which init sets only after found() has agreed.
const FenceCalls& Fences() {
    static const FenceCalls calls{
        reinterpret_cast<PFNEGLCREATESYNCKHRPROC>(eglGetProcAddress("eglCreateSyncKHR")),
        reinterpret_cast<PFNEGLCLIENTWAITSYNCKHRPROC>(eglGetProcAddress("eglClientWaitSyncKHR")),
        reinterpret_cast<PFNEGLDESTROYSYNCKHRPROC>(eglGetProcAddress("eglDestroySyncKHR"))};
    return calls;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::Create(int width, int height, std::string* error) {
    // If init fails, leaving this function destroys the half-built context, and its destructor
    // cleans up.
    std::unique_ptr<EglContext> context(new EglContext());
    std::string why;
    if (!context->init(width, height, &why)) {
        if (error) *error = "headless GL: " + why;
        return nullptr;
    }
    return context;
}

bool EglContext::init(int width, int height, std::string* error) {
    // Checked before any EGL call, so a bad size leaves nothing to undo.
    if (width <= 0 || height <= 0) {
        *error = "screen of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is empty";
        return false;
    }
    bool surfaceless = false;
    // On success `error` may still hold the reason the surfaceless display failed; the later steps
    // assign to it rather than append, so that text does not mix with theirs.
    EGLDisplay display = OpenDisplay(&surfaceless, error);
    if (display == EGL_NO_DISPLAY) return false;
    display_ = display;

    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        *error = EglError("eglBindAPI(OpenGL ES)");
        return false;
    }
    // No surface at all when the display allows it; otherwise a token pbuffer to be current on.
    const bool needSurface =
        !HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // The attribute is a mask of required bits, so 0 accepts any configuration. Leaving it out
    // would ask for window support, EGL's default, which a display without windows may not offer.
    const EGLint surfaceType = needSurface ? EGL_PBUFFER_BIT : 0;
    // clang-format off
    const EGLint configAttributes[] = {
        EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
        EGL_SURFACE_TYPE, surfaceType,
        EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
        EGL_NONE};
    // clang-format on
    EGLConfig config = nullptr;
    EGLint found = 0;
    // eglChooseConfig succeeds even when nothing matches, so the count has to be checked as well.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &found) || found < 1) {
        *error = "no RGBA8 OpenGL ES 2 configuration";
        return false;
    }
    if (needSurface) {
        // One pixel is enough, because drawing goes to the framebuffer object made below and not
        // to this surface.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface_ == EGL_NO_SURFACE) {
            *error = EglError("eglCreatePbufferSurface");
            // Null is the mark for "no surface" that makeCurrent and the destructor test for.
            surface_ = nullptr;
            return false;
        }
    }
    // Without this attribute EGL would create a context for OpenGL ES 1.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context_ == EGL_NO_CONTEXT) {
        *error = EglError("eglCreateContext(OpenGL ES 2)");
        context_ = nullptr;
        return false;
    }
    // Needs display_, context_ and, where used, surface_ to be set already. The GL calls from here
    // on act on the context this makes current.
    if (!makeCurrent()) {
        *error = EglError("eglMakeCurrent");
        return false;
    }

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (width > maxSize || height > maxSize) {
        *error = "screen of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is larger than the GL allows (" + std::to_string(maxSize) + ")";
        return false;
    }
    // RGBA8 renderbuffers are an extension in GLES2; an RGBA texture is core.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // Stored at once, so that the destructor deletes the texture if the framebuffer turns out
    // incomplete.
    colorTexture_ = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps; this texture has none and could not be sampled
    // with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    framebuffer_ = framebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        char text[64];
        std::snprintf(text, sizeof text, "screen framebuffer incomplete (0x%04x)", status);
        *error = text;
        return false;
    }
    device_ = std::make_unique<GlDevice>();
    // The device receives the framebuffer and texture ids, but this class still deletes both in
    // its destructor.
    device_->setScreenFramebuffer(framebuffer, width, height, texture);
    width_ = width;
    height_ = height;

    // Both tests are needed: eglGetProcAddress may return a non-null pointer for a function the
    // display does not support.
    fences_ = HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_fence_sync") &&
              Fences().found();

    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // The first word tells which display was opened, not whether a surface exists, so
    // "surfaceless, pbuffer, " is possible when the display lacks surfaceless contexts.
    description_ = std::string(surfaceless ? "surfaceless" : "default display") +
                   (surface_ ? ", pbuffer, " : ", ") + (renderer ? renderer : "unknown renderer");
    return true;
}

EglContext::~EglContext() {
    // The display is null only when init stopped before opening one, and then there is nothing to
    // release.
    if (display_ == nullptr) return;
    EGLDisplay display = display_;
    if (lastFrame_) Fences().destroy(display, lastFrame_);
    if (context_) {
        // GL deletions act on the current context, and another one may be current by now. The
        // device goes first, while the framebuffer it was given still exists.
        makeCurrent();
        device_.reset();
        if (framebuffer_) {
            const GLuint framebuffer = framebuffer_;
            glDeleteFramebuffers(1, &framebuffer);
        }
        if (colorTexture_) {
            const GLuint texture = colorTexture_;
            glDeleteTextures(1, &texture);
        }
        // A context that is still current is not really destroyed until it is released, so it is
        // unbound first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context_);
    }
    if (surface_) eglDestroySurface(display, surface_);
    // The display is never terminated: that would end every other context on it, and Mesa would
    // unload its driver, orphaning what the driver allocates once per process. Initialising a
    // live display again is free.
    eglReleaseThread();
}

// Each call marks the end of its frame with a fence and waits for the fence of the frame before.
// The first call waits for nothing, the second for frame 1, the third for frame 2, so at most one
// finished frame is still being drawn on return. Without fences, glFinish waits for the current
// frame itself.
void EglContext::present() {
    if (!fences_) {
        glFinish();
        return;
    }
    const FenceCalls& fences = Fences();
    // One frame stays in flight, so the driver draws it while the next one is made.
    EGLSyncKHR fence = fences.create(display_, EGL_SYNC_FENCE_KHR, nullptr);
    if (lastFrame_) {
        // The flush bit submits pending commands before waiting. Without it, a wait with no time
        // limit could hang on a fence the driver has not yet been sent.
        fences.clientWait(display_, lastFrame_, EGL_SYNC_FLUSH_COMMANDS_BIT_KHR, EGL_FOREVER_KHR);
        fences.destroy(display_, lastFrame_);
    }
    lastFrame_ = fence == EGL_NO_SYNC_KHR ? nullptr : fence;
    // When no fence could be made, the frame is finished here instead, and the next call has
    // nothing to wait for.
    if (!lastFrame_) glFinish();
}

// Without a pbuffer both surfaces are EGL_NO_SURFACE, which EGL_KHR_surfaceless_context permits;
// init creates the pbuffer exactly when that extension is absent.
bool EglContext::makeCurrent() {
    if (!display_ || !context_) return false;
    EGLSurface surface = surface_ ? surface_ : EGL_NO_SURFACE;
    return eglMakeCurrent(display_, surface, surface, context_) == EGL_TRUE;
}

}  // namespace pf
