/*
 * Keeps a pointer to the Application built last, cleared only when that same object is destroyed.
 */
#include "platform/application.h"

namespace pf {

namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    g_instance = this;
}

Application::~Application() {
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::instance() {
    return g_instance;
}

}  // namespace pf
