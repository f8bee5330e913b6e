#pragma once

// A transaction's test hook: the transaction calls it with each of its steps (an enum class in
// call order, first value 0) as it reaches it; empty, it does nothing. Tests set it to end the
// connection, kill the process or hold the locks at a chosen step.

#include <functional>
#include <utility>
#include <vector>

template <typename Step>
class TStepHook;

// Keeps a hook set until it goes (or is reset), so that no test leaves it behind.
template <typename Step>
class TStepHookGuard {
public:
    TStepHookGuard() = default;
    explicit TStepHookGuard(TStepHook<Step> &hook) : hook_(&hook) {}
    TStepHookGuard(TStepHookGuard &&other) noexcept : hook_(std::exchange(other.hook_, nullptr)) {}
    TStepHookGuard &operator=(TStepHookGuard &&other) noexcept
    {
        if (this != &other) {
            Reset();
            hook_ = std::exchange(other.hook_, nullptr);
        }
        return *this;
    }
    TStepHookGuard(const TStepHookGuard &) = delete;
    TStepHookGuard &operator=(const TStepHookGuard &) = delete;
    ~TStepHookGuard() { Reset(); }

    void Reset()
    {
        if (hook_)
            std::exchange(hook_, nullptr)->Reset();
    }

private:
    TStepHook<Step> *hook_ = nullptr;
};

template <typename Step>
class TStepHook {
public:
    using TFunction = std::function<void(Step)>;

    // The transaction: `at` is reached.
    void operator()(Step at) const
    {
        if (function_)
            function_(at);
    }

    // Tests: `function` is called at each step until the guard goes.
    [[nodiscard]] TStepHookGuard<Step> Set(TFunction function)
    {
        function_ = std::move(function);
        return TStepHookGuard<Step>(*this);
    }
    void Reset() { function_ = nullptr; }

private:
    TFunction function_;
};

// Tests: every step of a transaction from its first through `last`, in call order.
template <typename Step>
std::vector<Step> StepsThrough(Step last)
{
    std::vector<Step> steps;
    for (int at = 0; at <= static_cast<int>(last); ++at)
        steps.push_back(static_cast<Step>(at));
    return steps;
}
