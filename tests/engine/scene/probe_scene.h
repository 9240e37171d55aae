#pragma once

#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace prismo::test {

// A scene that writes its life to a shared log ("A:enter", "A:draw", ...), its going
// included. The end of an incoming transition is written only when asked for.
class ProbeScene : public engine::Scene {
public:
    using Log = std::vector<std::string>;

    static ProbeScene* create(Log* log, const std::string& name, bool logsTransitionEnd = false)
    {
        auto* scene = new ProbeScene(log, name, logsTransitionEnd);
        scene->init();
        scene->autorelease();
        return scene;
    }
    void onEnter() override
    {
        Scene::onEnter();
        log_->push_back(name_ + ":enter");
    }
    void onEnterTransitionDidFinish() override
    {
        Scene::onEnterTransitionDidFinish();
        if (logsTransitionEnd_) log_->push_back(name_ + ":entered");
    }
    void onExit() override
    {
        Scene::onExit();
        log_->push_back(name_ + ":exit");
    }
    void cleanup() override
    {
        Scene::cleanup();
        log_->push_back(name_ + ":cleanup");
    }
    void draw(engine::Renderer&, const engine::AffineTransform&, std::uint32_t) override
    {
        log_->push_back(name_ + ":draw");
    }

private:
    ProbeScene(Log* log, std::string name, bool logsTransitionEnd)
        : log_(log), name_(std::move(name)), logsTransitionEnd_(logsTransitionEnd)
    {
    }
    ~ProbeScene() override { log_->push_back(name_ + ":released"); }

    Log* log_;
    std::string name_;
    bool logsTransitionEnd_;
};

}  // namespace prismo::test
