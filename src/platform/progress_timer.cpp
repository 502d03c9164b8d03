#include "platform/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/director.h"

namespace pf {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

float Clamp01(float v) {
    return std::min(1.0f, std::max(0.0f, v));
}

// Angle of `d` from straight up, in [0, 2pi), clockwise (or counter-clockwise when `sign` < 0).
float SweepAngle(float dx, float dy, float sign) {
    float a = std::atan2(sign * dx, dy);
    if (a < 0) a += kTwoPi;
    return a;
}

// Where the ray from `m` at sweep angle `a` leaves the rectangle 0..w, 0..h.
Vec2 RayExit(Vec2 m, float a, float sign, float w, float h) {
    const float dx = sign * std::sin(a), dy = std::cos(a);
    float t = INFINITY;
    if (dx > 1e-6f) t = std::min(t, (w - m.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -m.x / dx);
    if (dy > 1e-6f) t = std::min(t, (h - m.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -m.y / dy);
    if (!std::isfinite(t)) t = 0;
    return {std::min(w, std::max(0.0f, m.x + t * dx)), std::min(h, std::max(0.0f, m.y + t * dy))};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* timer = new ProgressTimer();
    timer->setAnchorPoint(0.5f, 0.5f);
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    SafeRelease(sprite_);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == sprite_) return;
    if (sprite) sprite->retain();
    SafeRelease(sprite_);
    sprite_ = sprite;
    if (sprite_) setContentSize(sprite_->contentSize());
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::min(100.0f, std::max(0.0f, percentage));
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    midpoint_ = {Clamp01(midpoint.x), Clamp01(midpoint.y)};
}

void ProgressTimer::draw(const Affine& transform) {
    RenderDevice* device = Director::get().device();
    if (!device || !sprite_ || !sprite_->texture() || percentage_ <= 0) return;
    const Size size = sprite_->contentSize();
    const float w = size.width, h = size.height;
    if (w <= 0 || h <= 0) return;

    // The sprite's own quad in its content space gives the corner texture coordinates.
    Vertex base[4];
    sprite_->quadVertices(Affine{}, base);
    const Color3B tint = color();
    const unsigned op = opacity();
    const Color4B color{static_cast<uint8_t>(base[0].color.r * tint.r * op / (255 * 255)),
                        static_cast<uint8_t>(base[0].color.g * tint.g * op / (255 * 255)),
                        static_cast<uint8_t>(base[0].color.b * tint.b * op / (255 * 255)),
                        static_cast<uint8_t>(base[0].color.a * op / 255)};
    auto vertexAt = [&](Vec2 p) {
        const float fx = p.x / w, fy = p.y / h;
        const Vec2 world = transform.apply(p);
        return Vertex{world.x, world.y, base[0].u + (base[1].u - base[0].u) * fx,
                      base[0].v + (base[2].v - base[0].v) * fy, color};
    };
    const ProgramId program =
        sprite_->program() ? sprite_->program()->id() : device->textureColorProgram();
    const TextureId texture = sprite_->texture()->id();
    const BlendFunc blend = sprite_->blendFunc();

    if (percentage_ >= 100) {
        const Vertex corners[4] = {vertexAt({0, 0}), vertexAt({w, 0}), vertexAt({0, h}),
                                   vertexAt({w, h})};
        device->drawQuad(corners, texture, program, blend);
        return;
    }

    // The fan: midpoint, where the sweep starts on the border, the corners it passes in order,
    // and where it ends; each triangle goes out as a quad with its last corner doubled.
    const float sign = reverse_ ? -1.0f : 1.0f;
    const float sweep = kTwoPi * percentage_ / 100.0f;
    const Vec2 m{midpoint_.x * w, midpoint_.y * h};
    struct Stop {
        float angle;
        Vec2 p;
    };
    Stop stops[6];
    int count = 0;
    stops[count++] = {0, RayExit(m, 0, sign, w, h)};
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {0, h}, {w, h}};
    for (const Vec2& c : corners) {
        const float dx = c.x - m.x, dy = c.y - m.y;
        if (dx * dx + dy * dy < 1e-12f) continue;
        const float a = SweepAngle(dx, dy, sign);
        if (a > 1e-6f && a < sweep - 1e-6f) stops[count++] = {a, c};  // not on an end ray
    }
    // At most four corners: an insertion sort by angle.
    for (int i = 2; i < count; ++i)
        for (int j = i; j > 1 && stops[j].angle < stops[j - 1].angle; --j)
            std::swap(stops[j], stops[j - 1]);
    stops[count++] = {sweep, RayExit(m, sweep, sign, w, h)};

    const Vertex centre = vertexAt(m);
    for (int i = 0; i + 1 < count; ++i) {
        const Vertex b = vertexAt(stops[i].p), c = vertexAt(stops[i + 1].p);
        const Vertex quad[4] = {centre, b, c, c};
        device->drawQuad(quad, texture, program, blend);
    }
}

}  // namespace pf
