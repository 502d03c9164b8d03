/*
 * Opens a WebGL context on the page's canvas, fits it to the window at a fixed aspect ratio and
 * turns browser input into calls on a handler. The browser callbacks get the canvas pointer as
 * their data, convert positions to drawing pixels and pass touches on one at a time, with id 0 for
 * the mouse and 1 upward for fingers. A window resize only sets a flag, and the new size is
 * applied when refit is called. The listeners hold a raw pointer, so the destructor removes them
 * before the context goes.
 */
#include "backends/web/web_canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/log.h"

namespace pf {

namespace {

// clang-format off
// The page's room for the canvas, in CSS pixels.
EM_JS(double, tamble_page_width, (), { return window.innerWidth || 0; });
EM_JS(double, tamble_page_height, (), { return window.innerHeight || 0; });

// The browser's back navigation as the back key: one extra history entry to go back from,
// put back each time it is used.
EM_JS(void, tamble_watch_history, (), {
    if (!window.history || !window.history.pushState) return;
    window.history.pushState({tamble : 1}, "");
    window.addEventListener(
        "popstate", function() {
            window.history.pushState({tamble : 1}, "");
            if (Module["_tamble_web_history_back"]) Module["_tamble_web_history_back"]();
        });
    // clang-format on
});

// clang-format on

WebCanvas* g_canvas = nullptr;  // the one canvas the page has, for the history callback

}  // namespace

struct WebCanvas::Events {
    static EM_BOOL touch(int type, const EmscriptenTouchEvent* event, void* data) {
        auto* c = static_cast<WebCanvas*>(data);
        for (int i = 0; i < event->numTouches; ++i) {
            const EmscriptenTouchPoint& t = event->touches[i];
            if (!t.isChanged) continue;
            const Vec2 pixel =
                c->toPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
            // Browser identifiers can be any number, so a finger gets a slot while it is down and
            // the handler sees slot + 1. With two fingers down, lifting the first frees slot 0 and
            // the next finger takes id 1 again.
            int slot = -1;
            for (int k = 0; k < kMaxFingers; ++k)
                if (c->fingers_[k].down && c->fingers_[k].browserId == t.identifier) slot = k;
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (slot >= 0) continue;
                for (int k = 0; k < kMaxFingers && slot < 0; ++k)
                    if (!c->fingers_[k].down) slot = k;
                // A finger without a slot is not remembered, so its moves and its end find no slot
                // and are dropped too.
                if (slot < 0) {
                    Log("web: more than %d fingers down; this one is ignored", kMaxFingers);
                    continue;
                }
                c->fingers_[slot] = {t.identifier, true, pixel};
                c->emit(&Handler::touchesBegan, slot + 1, pixel);
            } else if (slot >= 0) {
                c->fingers_[slot].last = pixel;
                if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                    c->emit(&Handler::touchesMoved, slot + 1, pixel);
                } else {
                    c->fingers_[slot].down = false;
                    c->emit(&Handler::touchesEnded, slot + 1, pixel);
                }
            }
        }
        return EM_TRUE;  // no mouse events made up from the touches, no scrolling
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* event, void* data) {
        auto* c = static_cast<WebCanvas*>(data);
        const Vec2 pixel =
            c->toPixels(static_cast<double>(event->targetX), static_cast<double>(event->targetY));
        switch (type) {
            case EMSCRIPTEN_EVENT_MOUSEDOWN:
                if (event->button != 0 || c->mouseDown_) return EM_FALSE;
                c->mouseDown_ = true;
                c->mouseLast_ = pixel;
                c->emit(&Handler::touchesBegan, 0, pixel);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEMOVE:
                if (!c->mouseDown_) return EM_FALSE;
                c->mouseLast_ = pixel;
                c->emit(&Handler::touchesMoved, 0, pixel);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSEUP:
                if (event->button != 0 || !c->mouseDown_) return EM_FALSE;
                c->mouseDown_ = false;
                c->emit(&Handler::touchesEnded, 0, pixel);
                return EM_TRUE;
            case EMSCRIPTEN_EVENT_MOUSELEAVE:
                // A button let go outside the canvas is never seen: the touch ends at the edge.
                if (!c->mouseDown_) return EM_FALSE;
                c->mouseDown_ = false;
                c->emit(&Handler::touchesEnded, 0, c->mouseLast_);
                return EM_TRUE;
            default:
                return EM_FALSE;
        }
    }

    static EM_BOOL wheel(int, const EmscriptenWheelEvent* event, void* data) {
        auto* c = static_cast<WebCanvas*>(data);
        if (event->deltaY == 0 || !c->handler_) return EM_TRUE;
        // The browser's positive delta scrolls the page down: the wheel turned toward the player.
        c->handler_->mouseWheel(event->deltaY < 0 ? 1 : -1);
        return EM_TRUE;
    }

    static EM_BOOL key(int, const EmscriptenKeyboardEvent* event, void* data) {
        auto* c = static_cast<WebCanvas*>(data);
        const std::string key = event->key;
        if (key != "Escape" && key != "Backspace" && key != "BrowserBack") return EM_FALSE;
        // Repeats from a held key are swallowed but not passed on, so one press gives one back
        // step.
        if (!event->repeat && c->handler_) c->handler_->keyBack();
        return EM_TRUE;
    }

    static EM_BOOL resize(int, const EmscriptenUiEvent*, void* data) {
        static_cast<WebCanvas*>(data)->resized_ = true;
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* event, void* data) {
        auto* c = static_cast<WebCanvas*>(data);
        const bool hidden = event->hidden != 0;
        // Repeated reports of the same state stop here, so the handler hears only of changes.
        if (hidden == c->hidden_) return EM_FALSE;
        c->hidden_ = hidden;
        if (!c->handler_) return EM_FALSE;
        if (hidden) {
            // The ends of these touches may not reach the page while it is hidden, so they are
            // sent now, before the handler is told.
            c->endAllTouches();
            c->handler_->enteredBackground();
        } else {
            c->handler_->enteredForeground();
        }
        return EM_FALSE;
    }
};

std::unique_ptr<WebCanvas> WebCanvas::Create(const std::string& selector, int aspectW, int aspectH,
                                             bool keepPicture, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    // Without this the browser may clear the drawing buffer once it has shown the picture, so
    // reading it back later could give nothing.
    attributes.preserveDrawingBuffer = keepPicture ? EM_TRUE : EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(selector.c_str(), &attributes);
    // Failures come back as zero or negative results; the caller gets null, and the reason if it
    // passed a string.
    if (context <= 0) {
        if (error) *error = "no WebGL on " + selector + " (" + std::to_string(context) + ")";
        return nullptr;
    }
    std::unique_ptr<WebCanvas> canvas(new WebCanvas());
    canvas->selector_ = selector;
    canvas->aspectW_ = aspectW > 0 ? aspectW : 9;
    canvas->aspectH_ = aspectH > 0 ? aspectH : 16;
    canvas->context_ = static_cast<int>(context);
    // GL calls act on the current context, so this comes before the device is made; fit in turn
    // needs the device.
    emscripten_webgl_make_context_current(context);
    canvas->device_ = std::make_unique<GlDevice>();
    canvas->fit();

    const char* target = canvas->selector_.c_str();
    // The object stays at this address when the unique_ptr is returned, so the callbacks can keep
    // the raw pointer.
    WebCanvas* c = canvas.get();
    emscripten_set_touchstart_callback(target, c, EM_TRUE, Events::touch);
    emscripten_set_touchmove_callback(target, c, EM_TRUE, Events::touch);
    emscripten_set_touchend_callback(target, c, EM_TRUE, Events::touch);
    emscripten_set_touchcancel_callback(target, c, EM_TRUE, Events::touch);
    emscripten_set_mousedown_callback(target, c, EM_TRUE, Events::mouse);
    emscripten_set_mousemove_callback(target, c, EM_TRUE, Events::mouse);
    emscripten_set_mouseup_callback(target, c, EM_TRUE, Events::mouse);
    emscripten_set_mouseleave_callback(target, c, EM_TRUE, Events::mouse);
    emscripten_set_wheel_callback(target, c, EM_TRUE, Events::wheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c, EM_TRUE, Events::key);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c, EM_FALSE, Events::resize);
    emscripten_set_visibilitychange_callback(c, EM_FALSE, Events::visibility);
    g_canvas = c;
    tamble_watch_history();
    return canvas;
}

WebCanvas::~WebCanvas() {
    if (g_canvas == this) g_canvas = nullptr;
    emscripten_html5_remove_all_event_listeners();
    if (context_ > 0) {
        emscripten_webgl_make_context_current(context_);
        // The device is released by hand while its context is still current; left to the member's
        // own destruction, it would go after the context.
        device_.reset();
        emscripten_webgl_destroy_context(context_);
    }
}

void WebCanvas::refit() {
    if (!resized_) return;
    resized_ = false;
    fit();
}

void WebCanvas::fit() {
    const double pageW = tamble_page_width(), pageH = tamble_page_height();
    // The height leads and the width follows, unless that is too wide. A page of 390 by 844 at
    // 9:16 first gives a width of 474.75, so the width becomes 390 and the height 693.33; a page
    // without a height counts as 960.
    double h = pageH > 0 ? pageH : 960.0;
    double w = h * aspectW_ / aspectH_;
    if (pageW > 0 && w > pageW) {
        w = pageW;
        h = w * aspectH_ / aspectW_;
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    cssW_ = std::floor(w);
    cssH_ = std::floor(h);
    // The drawing size is the CSS size times the device ratio: 390 by 693 at ratio 3 draws 1170 by
    // 2079. It is at least 1 each way, and a ratio of zero or less counts as 1.
    drawable_.width = std::max(1, static_cast<int>(std::lround(cssW_ * (ratio > 0 ? ratio : 1))));
    drawable_.height = std::max(1, static_cast<int>(std::lround(cssH_ * (ratio > 0 ? ratio : 1))));
    emscripten_set_element_css_size(selector_.c_str(), cssW_, cssH_);
    emscripten_set_canvas_element_size(selector_.c_str(), drawable_.width, drawable_.height);
    device_->setScreenFramebuffer(0, drawable_.width, drawable_.height);
}

Vec2 WebCanvas::toPixels(double cssX, double cssY) const {
    // The scale comes from the final sizes rather than the device ratio, so flooring and rounding
    // are taken into account: 1170 pixels over 390 turn x 100 into 300.
    const double sx = cssW_ > 0 ? drawable_.width / cssW_ : 1;
    const double sy = cssH_ > 0 ? drawable_.height / cssH_ : 1;
    return {static_cast<float>(cssX * sx), static_cast<float>(cssY * sy)};
}

void WebCanvas::emit(void (Handler::*phase)(const Touches&), int id, Vec2 pixel) {
    if (!handler_) return;
    // The list is reused for the next touch, so a handler that wants to keep a touch has to copy
    // it.
    scratch_.assign(1, {id, pixel});
    (handler_->*phase)(scratch_);
}

void WebCanvas::endAllTouches() {
    if (mouseDown_) {
        // The flag is cleared before the handler runs, so a nested call cannot end the same touch
        // twice.
        mouseDown_ = false;
        emit(&Handler::touchesEnded, 0, mouseLast_);
    }
    for (int i = 0; i < kMaxFingers; ++i) {
        if (!fingers_[i].down) continue;
        fingers_[i].down = false;
        emit(&Handler::touchesEnded, i + 1, fingers_[i].last);
    }
}

}  // namespace pf

// The page's history listener calls this for the browser's back navigation.
extern "C" EMSCRIPTEN_KEEPALIVE void tamble_web_history_back() {
    // The history listener stays on the page after the canvas is gone, so the pointer can be null
    // here.
    if (pf::g_canvas) pf::g_canvas->pressBack();
}
