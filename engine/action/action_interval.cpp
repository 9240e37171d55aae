/*
 * Turns frame time into progress for timed actions and for the composites built from them. The
 * base step adds up elapsed time and hands update a fraction from 0 to 1; Sequence, Spawn and
 * Repeat map that fraction to each part's own time and drive the part with startWithTarget, update
 * and stop. RepeatForever has no total length, so it steps its inner action instead. A part may
 * stop the composite that runs it, which shows as a null target_, so the loops test target_ again
 * after running a part.
 */
#include "engine/action/action_interval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

namespace {

// Elapsed time counts as the full duration within this much, so that float frame
// times add up to an exact end.
constexpr double kTimeEpsilon = 1e-6;

// Keeps the concrete type, so each create function can return its own class without a cast.
template <typename T>
T* autoreleased(T* action)
{
    action->autorelease();
    return action;
}

// Only the closing nullptr ends the loop; without it va_arg reads past the arguments, which is
// undefined. A null first argument gives an empty list, and create then returns nullptr.
std::vector<FiniteTimeAction*> collect(FiniteTimeAction* first, va_list args)
{
    std::vector<FiniteTimeAction*> actions;
    for (FiniteTimeAction* action = first; action; action = va_arg(args, FiniteTimeAction*))
        actions.push_back(action);
    return actions;
}

}  // namespace

// --- ActionInterval -------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration)
{
    // A negative duration becomes 0, and such an action finishes on its first step.
    duration_ = std::max(0.f, duration);
    elapsed_ = 0.0;
    return true;
}

// Clearing the elapsed time lets the same object run again, which RepeatForever relies on for each
// new cycle.
void ActionInterval::startWithTarget(Node* target)
{
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::isDone() const
{
    // With a duration of 0.5, an elapsed time of 0.4999995 already counts as done.
    return elapsed_ + kTimeEpsilon >= duration_;
}

void ActionInterval::step(float dt)
{
    elapsed_ += dt;
    // A finished action gets exactly 1, not a quotient such as 0.999999, and a zero duration never
    // reaches the division. Halfway values are plain ratios: 0.5 s of 2 s gives 0.25.
    const float t = isDone() || duration_ <= 0.f ? 1.f : static_cast<float>(elapsed_ / duration_);
    update(std::clamp(t, 0.f, 1.f));
}

// --- DelayTime --------------------------------------------------------------------

DelayTime* DelayTime::create(float duration)
{
    auto* action = new DelayTime();
    action->initWithDuration(duration);
    return autoreleased(action);
}

DelayTime* DelayTime::clone() const
{
    // Only the duration is carried over; the copy starts with no time elapsed.
    return create(duration_);
}
DelayTime* DelayTime::reverse() const
{
    return create(duration_);
}
void DelayTime::update(float /*t*/) {}

// --- Sequence ---------------------------------------------------------------------

Sequence* Sequence::create(FiniteTimeAction* first, ...)
{
    va_list args;
    va_start(args, first);
    const std::vector<FiniteTimeAction*> actions = collect(first, args);
    va_end(args);
    return create(actions);
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* action = new Sequence();
    if (!action->initWithActions(actions)) {
        // Init fails when the list holds no non-null action. The object has not been autoreleased
        // yet, so it is deleted directly.
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    // Goes through the vector overload, where a null entry is skipped; in the variadic one a null
    // first would end the list and lose the second.
    return create(std::vector<FiniteTimeAction*>{first, second});
}

// Fills actions_ and starts_ in step, so one index serves both. Parts of 1 s, 0 s and 2 s get the
// starts 0, 1 and 1, and a total of 3.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    double total = 0.0;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        starts_.push_back(total);
        total += action->getDuration();
    }
    if (actions_.empty()) return false;
    return ActionInterval::initWithDuration(static_cast<float>(total));
}

// Copies every part as well, because a part holds the state of its own run and cannot serve two
// sequences at once.
Sequence* Sequence::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_) copies.push_back(action->clone());
    return create(copies);
}

// Reverses each part and their order, so A, B becomes reversed B, reversed A. One part without a
// reverse makes the whole result null.
Sequence* Sequence::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Sequence::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    // -1 means no part has been reached. Parts are started later, in update, so that one like
    // MoveTo reads the position its predecessors left behind.
    current_ = -1;
    currentStarted_ = false;
}

void Sequence::stop()
{
    // Only the current part can still be running; earlier ones were stopped when the sequence
    // moved past them.
    if (current_ >= 0 && currentStarted_) actions_[static_cast<std::size_t>(current_)]->stop();
    current_ = -1;
    currentStarted_ = false;
    ActionInterval::stop();
}

void Sequence::update(float t)
{
    Node* target = target_;
    if (!target) return;
    const double time = static_cast<double>(t) * duration_;
    const int count = static_cast<int>(actions_.size());

    // The part that holds `time`; at a boundary the later part, except at the very end.
    int found = count - 1;
    // With starts 0, 1, 1 and a time of 1, neither test holds and the third part is found. The
    // zero-length second part is not lost: the catch-up loop below runs it.
    for (int i = 0; i < count - 1; ++i) {
        if (time + kTimeEpsilon < starts_[static_cast<std::size_t>(i) + 1]) {
            found = i;
            break;
        }
    }
    // duration_ is the total rounded to float, so at t = 1 the computed time can fall just short
    // of the last start. The last part must be chosen all the same.
    if (t >= 1.f) found = count - 1;

    // Going from part 3 back to part 1, part 3 is set to its beginning and stopped, part 2 is
    // started, set to its beginning and stopped, and part 1 is left for the common code below to
    // start.
    if (found < current_) {
        // Eases can run time backwards: rewind the parts we pass.
        if (currentStarted_) {
            actions_[static_cast<std::size_t>(current_)]->update(0.f);
            actions_[static_cast<std::size_t>(current_)]->stop();
        }
        for (int i = current_ - 1; i > found; --i) {
            FiniteTimeAction* part = actions_[static_cast<std::size_t>(i)].get();
            part->startWithTarget(target);
            part->update(0.f);
            part->stop();
        }
        current_ = found;
        currentStarted_ = false;
    } else if (found > current_) {
        // Finish the current part and any we jumped over.
        if (current_ >= 0) {
            FiniteTimeAction* part = actions_[static_cast<std::size_t>(current_)].get();
            if (!currentStarted_) part->startWithTarget(target);
            // A frame rarely falls exactly on a part's end, so the final value is delivered here.
            // If a 0.5 s part is passed at 0.52 s, it still lands on its end before the next one
            // starts.
            part->update(1.f);
            part->stop();
        }
        for (int i = current_ + 1; i < found; ++i) {
            FiniteTimeAction* part = actions_[static_cast<std::size_t>(i)].get();
            part->startWithTarget(target);
            part->update(1.f);
            part->stop();
            // A part such as remove-self may have stopped us.
            if (!target_) return;
        }
        current_ = found;
        currentStarted_ = false;
    }
    if (!target_) return;

    FiniteTimeAction* part = actions_[static_cast<std::size_t>(current_)].get();
    if (!currentStarted_) {
        part->startWithTarget(target);
        currentStarted_ = true;
    }
    const double partDuration = part->getDuration();
    // A part of no length goes straight to its end, which also avoids a division by zero.
    float local = 1.f;
    if (partDuration > 0.0) {
        // A 2 s part that starts at 1 s is at (2 - 1) / 2 = 0.5 when the time is 2 s.
        local = static_cast<float>((time - starts_[static_cast<std::size_t>(current_)]) / partDuration);
        // Inside [0, 1] the part's time stays in range; an overshooting ease passes through.
        if (t >= 0.f && t <= 1.f) local = std::clamp(local, 0.f, 1.f);
        // Rounding could leave 0.9999999 here, while parts such as MoveBy compare with exactly 1
        // to land on their end point.
        if (t == 1.f) local = 1.f;
    }
    part->update(local);
}

// --- Spawn ------------------------------------------------------------------------

Spawn* Spawn::create(FiniteTimeAction* first, ...)
{
    va_list args;
    va_start(args, first);
    const std::vector<FiniteTimeAction*> actions = collect(first, args);
    va_end(args);
    return create(actions);
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions)
{
    auto* action = new Spawn();
    if (!action->initWithActions(actions)) {
        delete action;
        return nullptr;
    }
    return autoreleased(action);
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second)
{
    return create(std::vector<FiniteTimeAction*>{first, second});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions)
{
    float longest = 0.f;
    for (FiniteTimeAction* action : actions) {
        if (!action) continue;
        actions_.emplace_back(action);
        longest = std::max(longest, action->getDuration());
    }
    if (actions_.empty()) return false;
    // Holds one flag per part, at the same index as actions_.
    finished_.assign(actions_.size(), false);
    return ActionInterval::initWithDuration(longest);
}

Spawn* Spawn::clone() const
{
    std::vector<FiniteTimeAction*> copies;
    for (const auto& action : actions_) copies.push_back(action->clone());
    return create(copies);
}

// Each part is reversed by itself and all of them still begin together, whatever their lengths.
Spawn* Spawn::reverse() const
{
    std::vector<FiniteTimeAction*> reversed;
    for (const auto& action : actions_) {
        FiniteTimeAction* r = action->reverse();
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return create(reversed);
}

void Spawn::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // Unlike in a Sequence, all parts start at once, so each reads the target's state as it is
    // now.
    for (auto& action : actions_) action->startWithTarget(target);
}

void Spawn::stop()
{
    // Finished parts were already stopped in update and must not be stopped twice.
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    ActionInterval::stop();
}

void Spawn::update(float t)
{
    if (!target_) return;
    const double time = static_cast<double>(t) * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        FiniteTimeAction* part = actions_[i].get();
        const double d = part->getDuration();
        // In a 3 s spawn at t = 0.5 the time is 1.5 s: a 1 s part gets 1.5, cut to 1 below, and a
        // 3 s part gets 0.5. An instant part gets 1 on the first update, whatever t is.
        double local = d > 0.0 ? time / d : 1.0;
        // A shorter part ends when its own time is up; only an overshooting ease goes past 1.
        if (t <= 1.f && local + kTimeEpsilon >= 1.0) local = 1.0;
        if (finished_[i]) {
            if (local >= 1.0) continue;
            // Time went back past this part's end.
            part->startWithTarget(target_);
            finished_[i] = false;
        }
        part->update(static_cast<float>(local));
        // The exact comparison works because the end was set to 1.0 above. A part pushed beyond 1
        // by an overshooting ease stays open until t comes back.
        if (local == 1.0) {
            part->stop();
            finished_[i] = true;
        }
    }
}

// --- Repeat -----------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times)
{
    if (!action) return nullptr;
    auto* repeat = new Repeat();
    repeat->inner_ = action;
    // Zero is raised to 1, so the action runs at least once.
    repeat->times_ = std::max(1u, times);
    repeat->innerIsInstant_ = action->getDuration() <= 0.f;
    repeat->initWithDuration(action->getDuration() * static_cast<float>(repeat->times_));
    return autoreleased(repeat);
}

Repeat* Repeat::clone() const
{
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const
{
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// Starts the first cycle right away. During a run the inner action is started as long as total_ is
// below times_, and the other methods depend on that.
void Repeat::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    total_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop()
{
    // After the last cycle update has already stopped the inner action.
    if (total_ < times_) inner_->stop();
    ActionInterval::stop();
}

void Repeat::update(float t)
{
    Node* target = target_;
    if (!target) return;
    // The total duration is 0 here, so progress says nothing about cycles and they are counted out
    // instead.
    if (innerIsInstant_) {
        // Every cycle of an instant action happens at once.
        while (total_ < times_ && target_) {
            inner_->update(1.f);
            inner_->stop();
            ++total_;
            if (total_ < times_) inner_->startWithTarget(target);
        }
        return;
    }
    // With 3 times and t = 0.5 this is 1.5: one cycle is completed in the loop and the second is
    // shown at 0.5.
    const double cycles = static_cast<double>(t) * times_;
    // Complete the cycles that have passed.
    while (total_ < times_ && cycles + kTimeEpsilon >= static_cast<double>(total_) + 1.0) {
        inner_->update(1.f);
        inner_->stop();
        ++total_;
        if (!target_) return;
        if (total_ < times_) inner_->startWithTarget(target);
    }
    if (total_ >= times_) return;
    // total_ never goes down within a run, so if time runs back from 2 completed cycles to 1.5,
    // the result is -0.5 and the clamp holds the cycle at its beginning.
    const float local = static_cast<float>(cycles - static_cast<double>(total_));
    inner_->update(std::clamp(local, 0.f, 1.f));
}

bool Repeat::isDone() const
{
    return total_ >= times_ || ActionInterval::isDone();
}

// --- RepeatForever ----------------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action)
{
    if (!action) return nullptr;
    auto* repeat = new RepeatForever();
    // Sets no duration: step is overridden to pass time straight to the inner action, and isDone
    // is constantly false.
    repeat->inner_ = action;
    return autoreleased(repeat);
}

RepeatForever* RepeatForever::clone() const
{
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const
{
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target)
{
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop()
{
    inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt)
{
    Node* target = target_;
    if (!target) return;
    inner_->step(dt);
    // Carry the time past the end into the next cycle; a cycle of no length runs once a frame.
    int guard = 0;
    while (target_ && inner_->isDone() && guard++ < 1000) {
        // Must be read before the restart, which sets the elapsed time to 0. With a 0.5 s cycle
        // and a 1.2 s frame, 0.7 s is left over, then 0.2 s, which ends inside the third cycle.
        // The guard caps the restarts in one frame for very short cycles.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target);
        if (over <= kTimeEpsilon || inner_->getDuration() <= 0.f) break;
        inner_->step(static_cast<float>(over));
    }
}

}  // namespace engine
