#pragma once

// Races for tests: the same work started on several threads at once.
#include <QThread>

#include <memory>
#include <vector>

// Runs body(0) ... body(count - 1), each on a thread of its own, and returns when all have
// ended.
template <class Body>
void RunOnThreads(int count, Body body)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(QThread::create(body, i));
    for (auto &thread : threads)
        thread->start();
    for (auto &thread : threads)
        thread->wait();
}
