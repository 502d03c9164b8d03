/*
 * Creates scenes and layers sized to the director's visible area.
 */
#include "platform/scene.h"

#include "platform/director.h"

namespace pf {

Scene* Scene::create() {
    auto* scene = new Scene();
    scene->setContentSize(Director::get().visibleSize());
    scene->autorelease();
    return scene;
}

Layer* Layer::create() {
    auto* layer = new Layer();
    // Not in the pool yet, so a failed layer can be deleted directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(Director::get().visibleSize());
    return true;
}

}  // namespace pf
