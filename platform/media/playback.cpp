/*
 * Runs the play state shared by a decoder thread and its owner. Start launches the thread, which
 * runs Run holding the mutex. The owner's calls change state_ and the flags under that mutex and
 * notify wake_, and Close sets closing_ and then joins the thread.
 */
#include "platform/media/playback.h"

#include <pthread.h>

namespace media {

Playback::~Playback() { Close(); }

void Playback::Start(const char* threadName) {
    thread_ = std::thread([this, threadName] {
        pthread_setname_np(pthread_self(), threadName);
        std::unique_lock<std::mutex> lock(mutex_);
        Run(lock);
    });
}

void Playback::Play() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (closing_ || state_ == State::Playing) return;
    // From Ended, Resumed is not called: restart_ tells the thread to go back to the start first.
    // From Stopped it resumes where it was.
    if (state_ == State::Ended) restart_ = true;
    else Resumed();
    state_ = State::Playing;
    wake_.notify_all();
}

void Playback::Stop() {
    std::lock_guard<std::mutex> guard(mutex_);
    if (state_ != State::Playing) return;
    state_ = State::Stopped;
    Paused();
    wake_.notify_all();
}

void Playback::Close() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        closing_ = true;
        if (state_ == State::Playing) state_ = State::Stopped;
        wake_.notify_all();
    }
    // Waiting here for Run to return lets a derived destructor free its members afterwards.
    if (thread_.joinable()) thread_.join();
}

bool Playback::IsPlaying() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return state_ == State::Playing;
}

bool Playback::IsEnded() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return state_ == State::Ended;
}

std::string Playback::TakeProblem() {
    std::lock_guard<std::mutex> guard(mutex_);
    std::string problem;
    problem.swap(problem_);
    return problem;
}

// Called by the thread under the mutex; an empty problem keeps an earlier one not yet taken.
void Playback::End(const std::string& problem) {
    state_ = State::Ended;
    if (!problem.empty()) problem_ = problem;
}

}  // namespace media
