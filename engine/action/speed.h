#pragma once

#include "engine/action/action_interval.h"
#include "engine/base/ref_ptr.h"

namespace engine {

// Runs an action faster (speed > 1) or slower; the speed may change while it runs.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    Speed* clone() const override;
    Speed* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    Speed() = default;

private:
    RefPtr<ActionInterval> inner_;
    float speed_ = 1.f;
};

}  // namespace engine
