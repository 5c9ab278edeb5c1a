#include "tutorial/Tutorial.h"

#include "core/SimpleCoroutine.h"
#include "platform/Error.h"

platform::Routine Tutorial::AsExecuteEnumerator() {
    // The routine keeps the step alive for as long as it waits on it.
    const std::shared_ptr<Tutorial> self = shared_from_this();
    auto completed = std::make_shared<bool>(false);
    bool* done = completed.get();
    const platform::Subscription completion(Completed, [done](Tutorial&) { *done = true; });
    Execute();
    co_await platform::Until{[done] { return *done; }};
}

void SimpleTutorial::Execute() {
    if (!_action) throw platform::Error("Invalid operation: the tutorial has no action to run");
    // A weak link: a step that nobody holds any more finishes into nothing.
    std::weak_ptr<Tutorial> weak = weak_from_this();
    _action([weak] {
        if (const std::shared_ptr<Tutorial> step = weak.lock()) step->Complete();
    });
}

std::shared_ptr<SimpleTutorial> SimpleTutorial::Create(std::vector<std::shared_ptr<Tutorial>> tutorials,
                                                       float timeDifference) {
    return std::make_shared<SimpleTutorial>(
        [tutorials = std::move(tutorials), timeDifference](Finish finish) {
            std::vector<platform::Routine> sequence;
            sequence.reserve(tutorials.size());
            for (const auto& tutorial : tutorials) sequence.push_back(tutorial->AsExecuteEnumerator());
            // The runner's callback holds the steps until the sequence is over.
            SimpleCoroutine& runner = SimpleCoroutine::Create(nullptr, true);
            runner.Coroutine(SimpleCoroutine::MergeSequence(std::move(sequence), {}, timeDifference),
                             [tutorials, finish = std::move(finish)] { finish(); });
        });
}
