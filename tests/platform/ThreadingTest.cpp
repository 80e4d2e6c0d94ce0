/*
 * Exercises the thread pool, the event and the dispatcher with real threads. Pool tests check that
 * work goes on while items block on one another, that the number running at once stays bounded,
 * and that an exception stays with its action. A dispatcher takes work from any thread but runs it
 * only on the thread it belongs to. Time limits on waits turn a deadlock into a failed check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/Threading.h"

using namespace platform;
using namespace std::chrono_literals;

TEST(ThreadPool, NestedBlockingWorkItemsDoNotDeadlock) {
    // Every item blocks on a child item; with a fixed-size pool this chain
    // would exhaust the workers.
    std::atomic<int> leaves{0};
    // Each level starts two children, so depth 5 ends in 2^5 = 32 leaves, and eight roots give
    // 256.
    std::function<void(int)> spawn = [&](int depth) {
        if (depth == 0) {
            ++leaves;
            return;
        }
        Event done;
        auto a = RunOnThreadPool([&] { spawn(depth - 1); done.Set(); });
        auto b = RunOnThreadPool([&] { spawn(depth - 1); });
        // One child is awaited through an event and the other through its action, so both ways of
        // blocking a worker are covered.
        ASSERT_TRUE(done.WaitFor(30s));
        b.Wait();
    };
    std::vector<AsyncAction> roots;
    for (int i = 0; i < 8; ++i) roots.push_back(RunOnThreadPool([&] { spawn(5); }));
    for (auto& r : roots) ASSERT_TRUE(r.WaitFor(60s));
    EXPECT_EQ(leaves.load(), 8 * 32);
}

TEST(ThreadPool, RunsAtMostItsBoundAtOnceAndQueuesTheRest) {
    const std::size_t bound = ThreadPool::MaxActiveWorkers();
    std::atomic<int> running{0}, most{0}, finished{0};
    std::vector<AsyncAction> items;
    for (std::size_t i = 0; i < bound * 6; ++i)
        items.push_back(RunOnThreadPool([&] {
            const int now = ++running;
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // seen, and the loop ends once that is no lower than now.
            for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            // The pause makes items overlap; without it they could finish one by one and the bound
            // would hardly be tested.
            std::this_thread::sleep_for(5ms);
            --running;
            ++finished;
        }));
    for (auto& a : items) ASSERT_TRUE(a.WaitFor(60s));
    EXPECT_EQ(finished.load(), int(bound * 6));
    EXPECT_LE(std::size_t(most.load()), bound);
    // The number of threads has its own limit, separate from the number of items running at once.
    EXPECT_LE(ThreadPool::Instance().WorkerCount(), ThreadPool::kMaxThreads);
}

TEST(ThreadPool, ItemsPastTheBoundStillRunWhileEarlierOnesWaitForThem) {
    // Twice the bound of items, each waiting on a child queued after all of them.
    const std::size_t n = ThreadPool::MaxActiveWorkers() * 2;
    std::vector<Event> released(n);
    std::vector<AsyncAction> parents;
    std::atomic<int> ready{0};
    for (std::size_t i = 0; i < n; ++i)
        parents.push_back(RunOnThreadPool([&, i] {
            ++ready;
            ASSERT_TRUE(released[i].WaitFor(60s));
        }));
    // The index is copied because the loop moves on before the item runs. If blocked parents kept
    // their places under the bound, these items would never start.
    for (std::size_t i = 0; i < n; ++i) RunOnThreadPool([&, i] { released[i].Set(); });
    for (auto& p : parents) ASSERT_TRUE(p.WaitFor(60s));
    EXPECT_EQ(ready.load(), int(n));
}

TEST(ThreadPool, ExceptionIsKeptInTheAction) {
    auto a = RunOnThreadPool([] { throw std::runtime_error("boom"); });
    // A failed item still counts as completed, so the wait succeeds; the failure shows in Error(),
    // and Get() throws it again.
    ASSERT_TRUE(a.WaitFor(10s));
    EXPECT_TRUE(a.Error() != nullptr);
    EXPECT_THROW(a.Get(), std::runtime_error);
}

TEST(Event, WaitTimesOutUntilSetAndStaysSet) {
    Event e;
    EXPECT_FALSE(e.WaitFor(5ms));
    RunOnThreadPool([&] { e.Set(); });
    EXPECT_TRUE(e.WaitFor(10s));
    // A zero wait only looks at the state, so this shows that the earlier successful wait did not
    // reset the event.
    EXPECT_TRUE(e.WaitFor(0ms));
}

TEST(Dispatcher, RunsOnItsThreadByPriorityThenOrder) {
    CoreDispatcher d;
    std::vector<int> order;
    // The lowest priority is queued first and the highest last, so plain queue order would give 3,
    // 1, 2, 0.
    d.RunAsync(CoreDispatcherPriority::Low, [&] { order.push_back(3); });
    d.RunAsync(CoreDispatcherPriority::Normal, [&] { order.push_back(1); });
    d.RunAsync(CoreDispatcherPriority::Normal, [&] { order.push_back(2); });
    d.RunAsync(CoreDispatcherPriority::High, [&] { order.push_back(0); });
    EXPECT_EQ(d.ProcessEvents(), 4u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(Dispatcher, ThreadAccessAndRunUntilIdleServesPoolPosts) {
    CoreDispatcher d;
    EXPECT_TRUE(d.HasThreadAccess());
    std::atomic<bool> offThreadAccess{true};
    std::atomic<int> onUi{0};
    for (int i = 0; i < 10; ++i) {
        RunOnThreadPool([&] {
            offThreadAccess = offThreadAccess && d.HasThreadAccess();
            std::this_thread::sleep_for(5ms);
            d.RunAsync(CoreDispatcherPriority::Normal, [&] {
                if (d.HasThreadAccess()) ++onUi;
                // A UI item that starts more pool work, which posts again.
                RunOnThreadPool([&] { d.RunAsync(CoreDispatcherPriority::Normal, [&] { ++onUi; }); });
            });
        });
    }
    // The queue is empty while the workers sleep, so idle has to mean that the pool has finished
    // as well. Each of the 10 items leads to two increments, which makes 20.
    ASSERT_TRUE(d.RunUntilIdle(30s));
    EXPECT_FALSE(offThreadAccess.load());
    EXPECT_EQ(onUi.load(), 20);
    EXPECT_EQ(d.Pending(), 0u);
}

TEST(Dispatcher, ProcessEventsOffTheUiThreadRunsNothing) {
    CoreDispatcher d;
    d.RunAsync(CoreDispatcherPriority::Normal, [] {});
    // The odd starting value shows that the call really returned 0.
    size_t ran = 99;
    std::thread([&] { ran = d.ProcessEvents(); }).join();
    EXPECT_EQ(ran, 0u);
    EXPECT_EQ(d.ProcessEvents(), 1u);
}

TEST(Dispatcher, ASliceOfWorkEndsWhenItsTimeIsUpThoughItemsKeepComing) {
    CoreDispatcher d;
    // Each item queues the next, as a worker posting without pause would.
    bool keepGoing = true;
    std::function<void()> next = [&] {
        std::this_thread::sleep_for(1ms);
        if (keepGoing) d.RunAsync(CoreDispatcherPriority::Normal, next);
    };
    d.RunAsync(CoreDispatcherPriority::Normal, next);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_GE(d.ProcessEventsFor(20ms), 1u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // The last item run had already queued its successor, so exactly one is left waiting.
    EXPECT_EQ(d.Pending(), 1u);
    // Off the UI thread a slice runs nothing.
    std::thread([&] { EXPECT_EQ(d.ProcessEventsFor(20ms), 0u); }).join();
    keepGoing = false;
    // The waiting item runs but queues nothing more, which empties the queue.
    EXPECT_EQ(d.ProcessEventsFor(20ms), 1u);
    EXPECT_EQ(d.Pending(), 0u);
}

TEST(Dispatcher, RunServesUntilStop) {
    auto d = std::make_shared<CoreDispatcher>();
    std::atomic<int> n{0};
    std::thread ui([&] {
        // The dispatcher was made on the test's thread, so it must be bound to this one before Run
        // can serve it here.
        d->BindToCurrentThread();
        d->Run();
    });
    auto a = d->RunAsync(CoreDispatcherPriority::Normal, [&] { ++n; });
    ASSERT_TRUE(a.WaitFor(10s));
    // Stop comes only after the item has completed; earlier, Run could end before serving it.
    d->Stop();
    ui.join();
    EXPECT_EQ(n.load(), 1);
}

TEST(Dispatcher, ShutdownAndDestructionCompleteQueuedWorkWithAnError) {
    bool ran = false;
    // The actions outlive the block, so they can be examined after both dispatchers are gone. One
    // is queued before the shutdown, one after it, and one is left in a dispatcher that is
    // destroyed without a shutdown.
    AsyncAction queued, later, orphan;
    {
        auto d = std::make_shared<CoreDispatcher>();
        queued = d->RunAsync(CoreDispatcherPriority::Normal, [&] { ran = true; });
        d->Shutdown();
        EXPECT_TRUE(d->IsShutDown());
        later = d->RunAsync(CoreDispatcherPriority::High, [&] { ran = true; });
        d->Run();  // returns at once
        auto e = std::make_shared<CoreDispatcher>();
        orphan = e->RunAsync(CoreDispatcherPriority::Low, [&] { ran = true; });
    }
    for (const AsyncAction* a : {&queued, &later, &orphan}) {
        EXPECT_TRUE(a->IsCompleted());
        EXPECT_TRUE(a->Error());
    }
    EXPECT_FALSE(ran);
}
